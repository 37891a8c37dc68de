/*
 * Bounded parsing and checked reads over nlohmann::ordered_json. ParseLimited tests the size, then
 * the nesting, then parses, and turns a parser exception into an empty result with a reason. The
 * Get functions give an empty result for a value of the wrong kind or range. Vectors and
 * number-list colours go through GetFloats, which reads each entry with GetFloat, so one set of
 * number rules holds for them.
 */
#include "engine/assets/Json.h"

#include <cmath>
#include <limits>

#include "engine/math/HexColour.h"

namespace Engine::Json {
namespace {

using nlohmann::ordered_json;

// Deepest nesting of arrays and objects, counting brackets outside strings; stops early past `limit`.
// Exact for valid JSON; for anything else the parser has the last word.
int NestingDepth(std::string_view text, int limit) {
    // Brackets inside strings do not count: {"a": "[["} has depth 1, while [{"a": 1}] has depth 2.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > deepest) deepest = depth;
                if (deepest > limit) return deepest;
                break;
            case ']':
            case '}':
                // Stray closers can take this below zero; such text is not valid JSON and the
                // parser refuses it.
                --depth;
                break;
            default:
                break;
        }
    }
    return deepest;
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

std::optional<ordered_json> ParseLimited(std::string_view text, std::size_t maxBytes, int maxDepth,
                                         std::string* error) {
    if (text.size() > maxBytes) {
        SetError(error, "text is " + std::to_string(text.size()) + " bytes, more than the limit of " +
                            std::to_string(maxBytes));
        return std::nullopt;
    }
    if (NestingDepth(text, maxDepth) > maxDepth) {
        SetError(error, "nested deeper than " + std::to_string(maxDepth) + " levels");
        return std::nullopt;
    }
    try {
        return ordered_json::parse(text.begin(), text.end());
    } catch (const ordered_json::exception& e) {
        SetError(error, e.what());
        return std::nullopt;
    }
}

std::optional<int32_t> GetInt32(const ordered_json& value) {
    // is_number_integer is true for unsigned values too. They are left to the next branch, since a
    // huge one read as signed could turn negative.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        const auto v = value.get<ordered_json::number_integer_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            return std::nullopt;
        return static_cast<int32_t>(v);
    }
    if (value.is_number_unsigned()) {
        const auto v = value.get<ordered_json::number_unsigned_t>();
        if (v > static_cast<ordered_json::number_unsigned_t>(std::numeric_limits<int32_t>::max()))
            return std::nullopt;
        return static_cast<int32_t>(v);
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        if (!std::isfinite(v) || std::trunc(v) != v) return std::nullopt;
        // Both limits are exact in a double, so 2147483647.0 passes and 2147483648.0 does not.
        // Casting a value out of range would be undefined.
        if (v < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
            v > static_cast<double>(std::numeric_limits<int32_t>::max())) {
            return std::nullopt;
        }
        return static_cast<int32_t>(v);
    }
    return std::nullopt;
}

std::optional<float> GetFloat(const ordered_json& value) {
    if (!value.is_number()) return std::nullopt;
    const double v = value.get<double>();
    // 1e39 fits a double but no float, so it is refused before the cast. Values in range are
    // rounded to float precision.
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
        return std::nullopt;
    }
    return static_cast<float>(v);
}

std::optional<bool> GetBool(const ordered_json& value) {
    if (!value.is_boolean()) return std::nullopt;
    return value.get<bool>();
}

std::optional<std::string> GetString(const ordered_json& value) {
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

bool GetFloats(const ordered_json& value, float* out, std::size_t n) {
    // Entries are gathered here first, so a bad last entry cannot leave out half written. The
    // array's size is why n may be at most 4.
    float read[4];
    if (n > 4 || !value.is_array() || value.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        auto v = GetFloat(value[i]);
        if (!v) return false;
        read[i] = *v;
    }
    for (std::size_t i = 0; i < n; ++i) out[i] = read[i];
    return true;
}

std::optional<Vector2> GetVector2(const ordered_json& value) {
    float f[2];
    if (!GetFloats(value, f, 2)) return std::nullopt;
    return Vector2{f[0], f[1]};
}

std::optional<Vector3> GetVector3(const ordered_json& value) {
    float f[3];
    if (!GetFloats(value, f, 3)) return std::nullopt;
    return Vector3{f[0], f[1], f[2]};
}

std::optional<Color> GetColour(const ordered_json& value) {
    if (value.is_string()) {
        auto bytes = ParseHexColour(value.get_ref<const std::string&>());
        if (!bytes) return std::nullopt;
        // Bytes become channels from 0 to 1, so 255 gives 1 and 128 gives about 0.502.
        return Color{(*bytes)[0] / 255.f, (*bytes)[1] / 255.f, (*bytes)[2] / 255.f, (*bytes)[3] / 255.f};
    }
    // Alpha starts at 1 and a three-number read does not touch it. The list's length decides which
    // of the two reads can succeed.
    float c[4] = {1, 1, 1, 1};
    if (GetFloats(value, c, 3) || GetFloats(value, c, 4)) return Color{c[0], c[1], c[2], c[3]};
    return std::nullopt;
}

const ordered_json* Find(const ordered_json& value, std::string_view name) {
    if (!value.is_object()) return nullptr;
    auto it = value.find(name);
    // The pointer leads into value and holds only while value lives unchanged.
    return it == value.end() ? nullptr : &*it;
}

std::string DumpCompact(const ordered_json& value) {
    // The -1 selects the one-line form, and false keeps non-ASCII characters as UTF-8 instead of
    // escaping them.
    return value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace Engine::Json
