/*
 * Parses a hex colour by dropping one optional '#', checking the length and then reading digit
 * pairs, so "#ff8000" gives 255, 128, 0, 255.
 */
#include "engine/math/HexColour.h"

namespace Engine {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // No digit is negative, so -1 can mark a bad character.
    return -1;
}

}  // namespace

std::optional<std::array<std::uint8_t, 4>> ParseHexColour(std::string_view text) {
    if (!text.empty() && text[0] == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    // Six digits fill three channels and leave alpha at this 255.
    std::array<std::uint8_t, 4> out{0, 0, 0, 255};
    for (std::size_t i = 0; i < text.size() / 2; ++i) {
        const int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return out;
}

}  // namespace Engine
