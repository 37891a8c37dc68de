#pragma once

#include <cstddef>

// Heap allocations made by this process so far. The benchmark binary replaces the global operator
// new to count them, so a benchmark can show that a steady-state frame allocates nothing.
std::size_t AllocationCount();
