#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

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

// One machine word, mixed so that aligned addresses still spread over the buckets.
inline std::int32_t HashWord(std::uint64_t value) {
    value ^= value >> 33;
    value *= 0xff51afd7ed558ccdull;
    value ^= value >> 33;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value ^ (value >> 32)));
}

// Whole words of a trivially copyable value. Pointers to functions are 4 bytes on 32-bit targets
// and 8 on 64-bit ones, so the word is 64 bits where the size allows it and 32 bits otherwise.
template <class T>
std::int32_t HashWords(const T& value) {
    using Word = std::conditional_t<sizeof(T) % sizeof(std::uint64_t) == 0, std::uint64_t, std::uint32_t>;
    static_assert(sizeof(T) % sizeof(Word) == 0);
    Word words[sizeof(T) / sizeof(Word)];
    std::memcpy(words, &value, sizeof(T));
    std::int32_t h = 0;
    for (Word w : words) h = CombineHash(h, HashWord(w));
    return h;
}

inline std::int32_t HashAddress(const void* address) {
    return HashWord(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address)));
}

}  // namespace Quillfen::Conditions
