#pragma once

#include <cstddef>

namespace Engine::ObjectMemory {

// Blocks of memory recycled by size, for what the game makes and drops again and again (game
// objects and components use them through Object's operator new). `Free` must be given the
// size `Allocate` was asked for. Main thread only.
void* Allocate(std::size_t size);
void Free(void* block, std::size_t size) noexcept;

// Whether freed game objects and components are kept for reuse. Off in sanitizer builds, so a
// use after free still lands on memory the sanitizer watches.
bool Recycling();
// Blocks waiting for reuse, over every size (for tests and figures).
std::size_t SpareBlocks();

}  // namespace Engine::ObjectMemory
