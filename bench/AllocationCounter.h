#pragma once

#include <cstddef>

// Heap allocations made by this process so far. The benchmark binary replaces the global operator
// new to count them, so a benchmark can show that a steady-state frame allocates nothing.
std::size_t AllocationCount();

// With BLOCKSTEAD_ALLOC_TRACE set in the environment, records the call stack of every allocation
// made while tracing is on, and prints them all (as module offsets for addr2line) at the dump.
// Without it, both do nothing.
void AllocationTrace(bool on);
void AllocationTraceDump();
