#pragma once

namespace Engine {

// Asks for the cache line holding `p` ahead of its use. A hint only: no effect on what the program
// computes, and nothing where the compiler has no such builtin. Forced inline: GCC takes a function
// made of a prefetch alone for one without effects and may drop its calls (in a loop, before
// inlining it), and the hint with them.
#if defined(__GNUC__) || defined(__clang__)
[[gnu::always_inline]]
#endif
inline void Prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

}  // namespace Engine
