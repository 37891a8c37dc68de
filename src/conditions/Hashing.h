#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace Quillfen::Conditions {

// 32-bit hashes of the cache. Arithmetic is done unsigned so that multiplication wraps instead of
// overflowing a signed value.
inline std::int32_t CombineHash(std::int32_t left, std::int32_t right) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(left) * 397u) ^
                                     static_cast<std::uint32_t>(right));
}

inline std::int32_t HashBytes(const void* data, std::size_t size) {
    // FNV-1a: cheap, allocation-free and good enough for a handful of words.
    std::uint32_t h = 2166136261u;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= bytes[i];
        h *= 16777619u;
    }
    return static_cast<std::int32_t>(h);
}

inline std::int32_t HashText(std::string_view text) {
    return HashBytes(text.data(), text.size());
}

inline std::int32_t HashAddress(const void* address) {
    const auto value = reinterpret_cast<std::uintptr_t>(address);
    return HashBytes(&value, sizeof value);
}

}  // namespace Quillfen::Conditions
