#pragma once

#include <cstddef>

namespace Engine::ObjectMemory {

// Whether freed game objects and components are kept for reuse. Off in sanitizer builds, so a
// use after free still lands on memory the sanitizer watches.
bool Recycling();
// Blocks waiting for reuse, over every size (for tests and figures).
std::size_t SpareBlocks();

}  // namespace Engine::ObjectMemory
