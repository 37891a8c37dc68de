/*
 * Reads saved integers, doubles and texts as 32-bit integers, and quotes saved text for the log.
 * Text is tried as a plain integer first and as a floating-point number second, and each result
 * passes through the numeric overloads, which clamp to the range and say whether anything was
 * lost.
 */
#include "engine/prefs/SavedValue.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace Engine {
namespace {

// Held as 64-bit values so that comparing them with an int64_t needs no narrowing.
constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax = std::numeric_limits<int32_t>::max();

std::string_view TrimSpaces(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

IntReading ReadIntFrom(int64_t value) {
    if (value < kMin) return {static_cast<int32_t>(kMin), false};
    if (value > kMax) return {static_cast<int32_t>(kMax), false};
    return {static_cast<int32_t>(value), true};
}

IntReading ReadIntFrom(double value) {
    if (std::isnan(value)) return {};
    // The limits are handled before the cast below, because casting a double outside the int32_t
    // range is undefined. 3e9 gives 2147483647 and not exact.
    if (value <= static_cast<double>(kMin)) return {static_cast<int32_t>(kMin), value == static_cast<double>(kMin)};
    if (value >= static_cast<double>(kMax)) return {static_cast<int32_t>(kMax), value == static_cast<double>(kMax)};
    // Truncation goes toward zero: 3.5 gives 3 and -3.5 gives -3, both not exact, while 1000.0 is
    // exact.
    const double whole = std::trunc(value);
    return {static_cast<int32_t>(whole), whole == value};
}

IntReading ReadIntFrom(std::string_view text) {
    text = TrimSpaces(text);
    if (text.empty() || text.size() > 64) return {};
    std::string_view digits = text;
    // from_chars takes a minus sign but no plus sign.
    if (digits.front() == '+') digits.remove_prefix(1);
    int64_t whole = 0;
    const char* end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.data(), end, whole);
    if (ptr == end && !digits.empty()) {
        if (ec == std::errc()) return ReadIntFrom(whole);
        // All characters were digits, but the number is beyond even 64 bits, so only its sign
        // decides the limit.
        if (ec == std::errc::result_out_of_range)
            return {static_cast<int32_t>(digits.front() == '-' ? kMin : kMax), false};
    }
    // Not a plain integer: perhaps a number with a fraction or an exponent.
    const std::string copy(text);
    // strtod needs a terminated string, which a view does not promise. The whole copy must be
    // consumed, so "12abc" is no number, while "1e3" gives 1000.
    char* stop = nullptr;
    const double number = std::strtod(copy.c_str(), &stop);
    if (stop != copy.c_str() + copy.size() || std::isnan(number)) return {};
    // "inf" and the like are no amount anybody saved.
    if (std::isinf(number) && copy.find_first_of("0123456789") == std::string::npos) return {};
    IntReading reading = ReadIntFrom(number);
    return reading;
}

std::string QuoteForLog(std::string_view text, std::size_t maxBytes) {
    std::string out = "\"";
    // maxBytes counts bytes of the input, so escapes can make the result longer.
    for (std::size_t i = 0; i < text.size() && i < maxBytes; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
            out += buffer;
        } else {
            // Bytes from 0x80 up pass unchanged, which leaves UTF-8 text readable.
            out += static_cast<char>(c);
        }
    }
    out += '"';
    if (text.size() > maxBytes) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace Engine
