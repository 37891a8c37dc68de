/*
 * Supplies the coroutine vocabulary types, from the library header where it exists and otherwise
 * from a small replacement. In the replacement a handle is a bare frame address, the typed handle
 * converts between that address and the promise stored in the frame, and two awaiters answer the
 * compiler's questions with constants. Handles have no destructor, so copying or dropping one
 * leaves the frame untouched.
 */
#pragma once

// The standard coroutine types. Some standard libraries (the web build's libc++) ship only the
// pre-standard <experimental/coroutine>, whose use the compiler flags as deprecated; there the few
// types the routines need are given here on the compiler's own built-ins.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <cstddef>

namespace std {

// The compiler finds a routine's promise through this, so a routine's return type must have a
// nested promise_type.
template <class R, class... Args>
struct coroutine_traits {
    using promise_type = typename R::promise_type;
};

template <class Promise = void>
struct coroutine_handle;

template <>
struct coroutine_handle<void> {
    constexpr coroutine_handle() noexcept = default;
    constexpr coroutine_handle(std::nullptr_t) noexcept {}
    static coroutine_handle from_address(void* address) noexcept {
        coroutine_handle h;
        h.frame_ = address;
        return h;
    }
    constexpr void* address() const noexcept { return frame_; }
    explicit operator bool() const noexcept { return frame_ != nullptr; }
    // Meaningful only while the coroutine is suspended, and the handle must not be null; nothing
    // here checks either.
    bool done() const { return __builtin_coro_done(frame_); }
    void operator()() const { resume(); }
    void resume() const { __builtin_coro_resume(frame_); }
    void destroy() const { __builtin_coro_destroy(frame_); }
    friend bool operator==(coroutine_handle a, coroutine_handle b) noexcept { return a.frame_ == b.frame_; }

protected:
    void* frame_ = nullptr;
};

// Adds no data to the base, so passing it as a coroutine_handle<> loses only the promise's type.
template <class Promise>
struct coroutine_handle : coroutine_handle<> {
    using coroutine_handle<>::coroutine_handle;
    static coroutine_handle from_address(void* address) noexcept {
        coroutine_handle h;
        h.frame_ = address;
        return h;
    }
    static coroutine_handle from_promise(Promise& promise) {
        coroutine_handle h;
        // The last argument picks the direction: true goes from promise to frame, false in
        // promise() goes back. Both calls must give the same alignment, since the distance between
        // the two depends on it.
        h.frame_ = __builtin_coro_promise(&promise, alignof(Promise), true);
        return h;
    }
    Promise& promise() const {
        return *static_cast<Promise*>(__builtin_coro_promise(frame_, alignof(Promise), false));
    }
};

struct suspend_always {
    constexpr bool await_ready() const noexcept { return false; }
    constexpr void await_suspend(coroutine_handle<>) const noexcept {}
    constexpr void await_resume() const noexcept {}
};

struct suspend_never {
    // True lets the awaiting routine run straight on, so await_suspend is not called.
    constexpr bool await_ready() const noexcept { return true; }
    constexpr void await_suspend(coroutine_handle<>) const noexcept {}
    constexpr void await_resume() const noexcept {}
};

}  // namespace std
#endif
