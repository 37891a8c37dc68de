#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Engine {

// The one reader of colours written as hex: "rrggbb" or "rrggbbaa", with or without a leading '#'.
// The channels as bytes; alpha is 255 when left out. Nullopt for anything else.
std::optional<std::array<std::uint8_t, 4>> ParseHexColour(std::string_view text);

}  // namespace Engine
