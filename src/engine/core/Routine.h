#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <new>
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

namespace Detail {

// Memory for routine frames, kept by size class once a routine ends: a pickup starts its flight
// at every hit, and a frame made and freed that often should not go back to the heap each time.
// Blocks are plain operator new memory, so one freed after the lists are gone (a routine outliving
// its thread's lists at exit) simply goes back to the heap.
class RoutineFrames {
public:
    static void* Allocate(std::size_t size) {
        const std::size_t kind = KindOf(size);
        if (kind >= kKinds) return ::operator new(size);
        if (State() == kGone) return ::operator new(BytesOf(kind));
        Lists& lists = Mine();
        if (Block* block = lists.free[kind]) {
            lists.free[kind] = block->next;
            return block;
        }
        return ::operator new(BytesOf(kind));
    }
    static void Free(void* memory, std::size_t size) noexcept {
        const std::size_t kind = KindOf(size);
        if (kind >= kKinds || State() != kAlive) return ::operator delete(memory);
        Lists& lists = Mine();
        Block* block = static_cast<Block*>(memory);
        block->next = lists.free[kind];
        lists.free[kind] = block;
    }

private:
    static constexpr std::size_t kStep = 64;
    static constexpr std::size_t kKinds = 16;  // frames up to 1 KiB; bigger ones use the heap directly
    struct Block {
        Block* next;
    };
    struct Lists {
        Block* free[kKinds] = {};
        Lists() { State() = kAlive; }
        ~Lists() {
            State() = kGone;
            for (Block*& head : free)
                while (head) {
                    Block* next = head->next;
                    ::operator delete(head);
                    head = next;
                }
        }
    };
    static std::size_t KindOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kStep; }
    static std::size_t BytesOf(std::size_t kind) { return (kind + 1) * kStep; }
    // A plain value (no destructor), so it still reads "gone" once the lists are destroyed.
    static constexpr int kUnmade = 0, kAlive = 1, kGone = 2;
    static int& State() {
        static thread_local int state = kUnmade;
        return state;
    }
    static Lists& Mine() {
        static thread_local Lists lists;
        return lists;
    }
};

}  // namespace Detail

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

        static void* operator new(std::size_t size) { return Detail::RoutineFrames::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            Detail::RoutineFrames::Free(frame, size);
        }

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
