#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/Coroutine.h"

namespace Engine {

class World;

// Suspends a routine until the world clock has advanced this many seconds.
struct WaitForSeconds {
    float seconds;
};
// Suspends a routine until the next frame's routine pass.
struct NextFrame {};
// Suspends a routine for a number of frames (1 is the same as NextFrame).
struct WaitFrames {
    int frames;
};
// Suspends a routine until the predicate holds, checked once a frame.
struct WaitUntil {
    std::function<bool()> predicate;
};
// Suspends a routine while the predicate holds, checked once a frame.
struct WaitWhile {
    std::function<bool()> predicate;
};

// A coroutine the world resumes on its clock. Write routines as member functions returning
// Routine and start them with Component::StartRoutine. Pass values as parameters, not by
// lambda capture: captures of a coroutine lambda die with the temporary after the first wait.
class Routine {
public:
    struct promise_type {
        enum class Wake { Now, AtTime, AtFrame, Until };

        World* world = nullptr;
        Wake wake = Wake::Now;
        std::int64_t wakeMicros = 0;
        std::int64_t wakeFrame = 0;
        std::function<bool()> until;
        bool untilNegated = false;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(NextFrame) { return await_transform(WaitFrames{1}); }
        std::suspend_always await_transform(WaitFrames w);
        std::suspend_always await_transform(WaitUntil w) {
            wake = Wake::Until;
            until = std::move(w.predicate);
            untilNegated = false;
            return {};
        }
        std::suspend_always await_transform(WaitWhile w) {
            wake = Wake::Until;
            until = std::move(w.predicate);
            untilNegated = true;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_{};
};

}  // namespace Engine
