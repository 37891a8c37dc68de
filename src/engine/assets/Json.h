#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Math.h"

namespace Engine::Json {

// Parses text that came from outside (the save store): nullopt when it is not JSON, longer than `maxBytes`,
// or nests arrays and objects deeper than `maxDepth` (a scalar has depth 0, `[]` depth 1). The depth is
// checked before parsing, so hostile input never reaches code that recurses per level. When `error` is
// given it receives the reason.
std::optional<nlohmann::ordered_json> ParseLimited(std::string_view text, std::size_t maxBytes = 1 << 20,
                                                   int maxDepth = 32, std::string* error = nullptr);

// Checked reads: nullopt unless the value is of the kind asked for and fits it exactly. A number counts as
// an integer only when it has no fraction (2.0 does, 2.9 does not); booleans are not numbers.
std::optional<int32_t> GetInt32(const nlohmann::ordered_json& value);
std::optional<float> GetFloat(const nlohmann::ordered_json& value);
std::optional<bool> GetBool(const nlohmann::ordered_json& value);
std::optional<std::string> GetString(const nlohmann::ordered_json& value);
// An array of exactly `n` numbers (each as GetFloat reads it) into `out`; false and `out` untouched
// otherwise.
bool GetFloats(const nlohmann::ordered_json& value, float* out, std::size_t n);
std::optional<Vector2> GetVector2(const nlohmann::ordered_json& value);
std::optional<Vector3> GetVector3(const nlohmann::ordered_json& value);
// A colour as authored: "#rrggbb" or "#rrggbbaa" (the '#' may be left out), or [r, g, b] / [r, g, b, a]
// numbers. Alpha is 1 when left out. Channel ranges are the caller's rule.
std::optional<Color> GetColour(const nlohmann::ordered_json& value);

// The member `name` of an object, or null when `value` is not an object or has no such member.
const nlohmann::ordered_json* Find(const nlohmann::ordered_json& value, std::string_view name);

// Compact text in member order, no white space. Invalid UTF-8 in strings is replaced rather than thrown
// about. Recurses per level: give it only trees of bounded depth (anything from ParseLimited is).
std::string DumpCompact(const nlohmann::ordered_json& value);

}  // namespace Engine::Json
