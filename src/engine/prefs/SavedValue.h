#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// How a saved value of any kind reads as a 32-bit integer. `exact` is false when the reading lost
// something (clamped, rounded, or nothing numeric at all): the caller then keeps the original.
struct IntReading {
    std::optional<int32_t> value;  // nullopt: not a number at all
    bool exact = false;
};

IntReading ReadIntFrom(int64_t value);
IntReading ReadIntFrom(double value);
// A decimal integer or number in text form, spaces around it allowed ("500", " 7 ", "3.5", "1e3").
IntReading ReadIntFrom(std::string_view text);

// A short printable form of a saved text for a warning: quoted, control bytes escaped, long ones cut.
std::string QuoteForLog(std::string_view text, std::size_t maxBytes = 80);

}  // namespace Engine
