#pragma once

#include <cstddef>

namespace Engine::Platform {

// The size of a huge page where the system has them (2 MiB on the targets we ship): a pool that
// takes its memory in chunks of this size, aligned to it, can ask for them to be backed by huge
// pages, so a crowd's objects cost a handful of TLB entries instead of one per 4 KiB.
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// A hint that [start, start + bytes) is long-lived and hot: back it with huge pages if the system
// can. Nothing happens where there is no such thing (the web build), and a refusal is harmless.
void AdviseHugePages(void* start, std::size_t bytes) noexcept;

}  // namespace Engine::Platform
