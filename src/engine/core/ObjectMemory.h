#pragma once

#include <cstddef>

namespace Engine::ObjectMemory {

// Blocks of memory recycled by size, for what the game makes and drops again and again (game
// objects and components use them through Object's operator new). `Free` must be given the
// size `Allocate` was asked for. Main thread only. A block never used before is cut from a
// large chunk right after the one made before it, so what one template copy makes lies packed
// together, in the order it was made.
void* Allocate(std::size_t size);
void Free(void* block, std::size_t size) noexcept;

// The same for blocks that start a cache line, for objects laid out by the line (a class gives
// itself an aligned operator new that calls these). Kept apart from the plain blocks.
inline constexpr std::size_t kLine = 64;
void* AllocateLines(std::size_t size);
void FreeLines(void* block, std::size_t size) noexcept;

// Whether freed game objects and components are kept for reuse. Off in sanitizer builds, so a
// use after free still lands on memory the sanitizer watches.
bool Recycling();
// Blocks waiting for reuse, over every size (for tests and figures).
std::size_t SpareBlocks();

}  // namespace Engine::ObjectMemory
