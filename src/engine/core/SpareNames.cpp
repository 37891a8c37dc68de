/*
 * Keeps the heap buffers of discarded long names in a bounded stack, so a later long name can be
 * written into one instead of allocating.
 */
#include "engine/core/SpareNames.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace Engine::SpareNames {

namespace {

constexpr std::size_t kMostKept = 64;

// Made on first use and never destroyed: objects are still destroyed during static destruction.
std::vector<std::string>& Kept() {
    static auto* kept = [] {
        auto* list = new std::vector<std::string>();
        list->reserve(kMostKept);
        return list;
    }();
    return *kept;
}

std::size_t ShortCapacity() {
    static const std::size_t capacity = std::string().capacity();
    return capacity;
}

}  // namespace

std::string Make(std::string_view text) {
    std::vector<std::string>& kept = Kept();
    if (text.size() <= ShortCapacity() || kept.empty()) return std::string(text);
    std::string name = std::move(kept.back());
    kept.pop_back();
    // Assigning reuses the buffer if it is big enough and grows it otherwise.
    name.assign(text);
    return name;
}

void GiveBack(std::string&& name) noexcept {
    if (name.capacity() <= ShortCapacity()) return;
    std::vector<std::string>& kept = Kept();
    // Room for 64 was reserved up front, so this push never reallocates inside a noexcept
    // function.
    if (kept.size() < kMostKept) kept.push_back(std::move(name));
}

}  // namespace Engine::SpareNames
