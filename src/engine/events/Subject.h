#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/ObjectMemory.h"
#include "engine/events/Disposable.h"

namespace Engine {

// The payload of events that carry none: `Subject<Unit>`, raised with `OnNext()`.
struct Unit {
    constexpr bool operator==(const Unit&) const = default;
};

template <class T>
class DerivedObservable;

// A read-only view of an event stream. Handlers take `const T&` or nothing.
template <class T>
class Observable {
public:
    using Handler = std::function<void(const T&)>;

    virtual ~Observable() = default;

    template <class F>
    Subscription Subscribe(F&& handler) {
        using Fn = std::decay_t<F>;
        if constexpr (std::is_invocable_v<Fn&, const T&>) {
            return SubscribeHandler(Handler(std::forward<F>(handler)));
        } else {
            static_assert(std::is_invocable_v<Fn&>, "a handler takes const T& or nothing");
            return SubscribeHandler(Handler([fn = Fn(std::forward<F>(handler))](const T&) mutable { fn(); }));
        }
    }

    // Only the events that pass `predicate`.
    DerivedObservable<T> Where(std::function<bool(const T&)> predicate);
    // Only the next event; the subscription then ends by itself.
    DerivedObservable<T> First();

protected:
    using SubscribeFn = std::function<Subscription(Handler)>;

    Observable() = default;
    Observable(const Observable&) = default;
    Observable& operator=(const Observable&) = default;

    virtual Subscription SubscribeHandler(Handler handler) = 0;
    // A self-contained way to subscribe to this stream later. Operators keep it instead of a
    // reference to their source, so a stored operator chain never dangles: once the subject is
    // gone it hands out inert subscriptions.
    virtual SubscribeFn Source() = 0;
};

// A stream made by an operator (Where, First).
template <class T>
class DerivedObservable final : public Observable<T> {
public:
    using typename Observable<T>::Handler;
    using typename Observable<T>::SubscribeFn;

    explicit DerivedObservable(SubscribeFn subscribe) : subscribe_(std::move(subscribe)) {}

protected:
    Subscription SubscribeHandler(Handler handler) override { return subscribe_(std::move(handler)); }
    SubscribeFn Source() override { return subscribe_; }

private:
    SubscribeFn subscribe_;
};

namespace Detail {

// The subscriber list of one subject. It outlives the subject while a delivery is running, and
// handles reach it through weak pointers, so a subject may die at any moment without dangling.
//
// Most subjects have one or two subscribers and are raised every frame by a crowd of characters,
// each of whose lists has usually left the cache since the last frame. Their first slots and the
// delivery order therefore live inside this block, next to its counters: a delivery to one or two
// handlers reads two or three neighbouring cache lines instead of a chain of separate allocations.
template <class T>
class alignas(64) SubjectCore final : public SubscriptionTarget,
                                      public std::enable_shared_from_this<SubjectCore<T>> {
public:
    using Handler = std::function<void(const T&)>;

    SubjectCore() {
        for (std::size_t i = kInline; i-- > 0;) {
            pool_[i].pooled = true;
            PushFree(&pool_[i]);
        }
    }
    SubjectCore(const SubjectCore&) = delete;
    SubjectCore& operator=(const SubjectCore&) = delete;
    ~SubjectCore() override {
        for (std::uint32_t i = 0; i < size_; ++i) DeleteIfHeap(order_[i]);
        while (Slot* slot = free_) {
            free_ = slot->nextFree;
            DeleteIfHeap(slot);
        }
        if (order_ != inlineOrder_) FreeOrder(order_, capacity_);
    }

    Subscription Add(Handler handler) {
        if (closed_ || !handler) return {};
        // Slots keep their address while others subscribe around them. Released ones are reused
        // (the block's own and reserved ones here, others through ObjectMemory): a subscription
        // made and ended on every contact then allocates nothing. A reused
        // address is safe as a token, because a slot is only ever released after its one handle has
        // been disposed (that handle then points nowhere) or with the whole subject closed.
        // Ended slots go back to the spares when the list is compacted: early, when a good share
        // of it has ended, so a list that turns over a few subscriptions keeps reusing them.
        if (free_ == nullptr && depth_ == 0 && dead_ > 0 && dead_ * 8 >= size_) {
            // Releasing handlers may run destructors that end the subject itself.
            std::shared_ptr<SubjectCore> keep = this->shared_from_this();
            Compact();
            if (closed_) return {};
        }
        Slot* slot = free_;
        if (slot != nullptr) {
            free_ = slot->nextFree;
            slot->nextFree = nullptr;
            if (!slot->pooled) --spareHeap_;
            slot->handler = std::move(handler);
        } else {
            slot = NewSlot();
            slot->handler = std::move(handler);
        }
        slot->live = true;
        PushOrder(slot);
        return Subscription(this->weak_from_this(), reinterpret_cast<std::uintptr_t>(slot));
    }

    // Room for `count` subscriptions in all without allocating, for lists whose size is known when
    // they are set up.
    void Reserve(std::size_t count) {
        if (count > kMaxSpare + kInline) count = kMaxSpare + kInline;
        if (count > capacity_) GrowOrder(count);
        std::size_t have = size_;
        for (Slot* s = free_; s != nullptr; s = s->nextFree) ++have;
        for (; have < count; ++have) {
            ++spareHeap_;
            PushFree(NewSlot());
        }
        if (count > kInline + keepHeap_) keepHeap_ = static_cast<std::uint32_t>(count - kInline);
    }

    void Deliver(const T& value) {
        if (closed_) return;
        Busy busy(*this);
        // Subscribers added by a handler wait for the next event; disposed ones are skipped.
        const std::uint32_t count = size_;
        for (std::uint32_t i = 0; i < count && !closed_; ++i) {
            Slot* slot = order_[i];
            if (slot != nullptr && slot->live) slot->handler(value);
        }
    }

    void Unsubscribe(std::uintptr_t token) override {
        if (closed_) return;
        Slot* slot = reinterpret_cast<Slot*>(token);
        if (!slot->live) return;
        slot->live = false;
        ++dead_;
        if (depth_ > 0) return;  // the handler may be running; it is released after the delivery
        Handler released;
        released.swap(slot->handler);
        if (dead_ > 8 && dead_ * 2 > size_) Compact();
        // `released` is destroyed here, once the list is consistent again.
    }

    bool IsSubscribed(std::uintptr_t token) const override {
        return !closed_ && reinterpret_cast<const Slot*>(token)->live;
    }

    // The subject is gone: no more deliveries, and every subscription ends. A delivery under way
    // keeps this block alive until it has unwound.
    void Close() {
        closed_ = true;
        if (depth_ == 0) {
            ReleaseAll();
        } else {
            hold_ = this->shared_from_this();
        }
    }

    std::size_t Count() const { return closed_ ? 0 : size_ - dead_; }

private:
    static constexpr std::size_t kInline = 2;
    static constexpr std::size_t kMaxSpare = 64;

    struct Slot {
        Handler handler;
        Slot* nextFree = nullptr;
        bool live = false;
        // One of the block's own slots, never deleted.
        bool pooled = false;
    };

    // Marks a stretch during which handlers or destructors of captured state may run.
    struct Busy {
        explicit Busy(SubjectCore& c) : core(c) { ++core.depth_; }
        ~Busy() {
            if (--core.depth_ > 0) return;
            if (core.closed_) {
                core.ReleaseAll();
                // The last owner may be this hold: the block is gone after this line.
                std::shared_ptr<SubjectCore> hold = std::move(core.hold_);
            } else if (core.dead_ > 0) {
                core.Compact();
            }
        }
        SubjectCore& core;
    };

    // Slots and order arrays beyond the block's own come from ObjectMemory: a list that outgrows
    // its inline room reuses what other lists gave back instead of asking the heap each time.
    static Slot* NewSlot() { return new (ObjectMemory::Allocate(sizeof(Slot))) Slot; }
    static void DeleteSlot(Slot* slot) {
        slot->~Slot();
        ObjectMemory::Free(slot, sizeof(Slot));
    }
    static Slot** NewOrder(std::size_t capacity) {
        return static_cast<Slot**>(ObjectMemory::Allocate(capacity * sizeof(Slot*)));
    }
    static void FreeOrder(Slot** order, std::size_t capacity) { ObjectMemory::Free(order, capacity * sizeof(Slot*)); }

    static void DeleteIfHeap(Slot* slot) {
        if (slot != nullptr && !slot->pooled) DeleteSlot(slot);
    }

    void PushFree(Slot* slot) {
        slot->nextFree = free_;
        free_ = slot;
    }

    // A released slot waits here for reuse when it is the block's own or reserved; any other goes
    // back to ObjectMemory, where the next list to need one (often another subject's) takes it.
    // Kept here instead, it would wait for this list to grow again, so every list would hold as
    // many slots as it ever had subscribers at once.
    void Recycle(Slot* slot) {
        slot->live = false;
        if (slot->pooled) {
            PushFree(slot);
        } else if (spareHeap_ < keepHeap_) {
            ++spareHeap_;
            PushFree(slot);
        } else {
            DeleteSlot(slot);
        }
    }

    void GrowOrder(std::size_t wanted) {
        std::size_t capacity = capacity_ * 2;
        if (capacity < wanted) capacity = wanted;
        Slot** grown = NewOrder(capacity);
        for (std::uint32_t i = 0; i < size_; ++i) grown[i] = order_[i];
        if (order_ != inlineOrder_) FreeOrder(order_, capacity_);
        order_ = grown;
        capacity_ = static_cast<std::uint32_t>(capacity);
    }

    void PushOrder(Slot* slot) {
        if (size_ == capacity_) GrowOrder(static_cast<std::size_t>(size_) + 1);
        order_[size_++] = slot;
    }

    void Compact() {
        ++depth_;  // releasing a handler may run arbitrary destructors that reach back in here
        std::uint32_t write = 0;
        for (std::uint32_t read = 0; read < size_; ++read) {
            Slot* slot = order_[read];
            if (slot == nullptr) continue;
            if (slot->live) {
                if (write != read) {
                    order_[write] = slot;
                    order_[read] = nullptr;
                }
                ++write;
            } else {
                order_[read] = nullptr;
                --dead_;
                // The handler (and whatever it holds) goes now; the slot waits to be reused.
                Handler handler;
                handler.swap(slot->handler);
                Recycle(slot);
            }
        }
        size_ = write;
        --depth_;
        if (depth_ == 0 && closed_) {
            ReleaseAll();
            // Callers hold the block themselves or touch nothing after this.
            std::shared_ptr<SubjectCore> hold = std::move(hold_);
        }
    }

    void ReleaseAll() {
        // Detached first: a released handler's destructors may reach back in (and find it closed).
        const std::uint32_t count = size_;
        size_ = 0;
        dead_ = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            Slot* slot = order_[i];
            order_[i] = nullptr;
            if (slot == nullptr) continue;
            Handler handler;
            handler.swap(slot->handler);
            Recycle(slot);
        }
    }

    // What every delivery reads comes first: with the block aligned to a cache line, the counters
    // and the order share the first line with the block's own header, and the first slot starts
    // the second.
    int depth_ = 0;
    bool closed_ = false;
    std::uint32_t size_ = 0;
    std::uint32_t dead_ = 0;
    Slot** order_ = inlineOrder_;
    Slot* inlineOrder_[kInline] = {};
    Slot pool_[kInline];
    std::uint32_t capacity_ = kInline;
    std::uint32_t spareHeap_ = 0;
    // Heap slots kept as spares: what Reserve asked for beyond the block's own.
    std::uint32_t keepHeap_ = 0;
    Slot* free_ = nullptr;
    // Set while a delivery outlives the subject.
    std::shared_ptr<SubjectCore> hold_;
};

// State of one First() subscription: the upstream handle and whether the value has come.
class FirstState final : public SubscriptionTarget {
public:
    Subscription upstream;
    bool done = false;

    void Unsubscribe(std::uintptr_t) override {
        done = true;
        Subscription up = std::move(upstream);
        up.Dispose();
    }
    bool IsSubscribed(std::uintptr_t) const override { return !done; }
};

}  // namespace Detail

// An event stream that game code raises with OnNext. Delivery is synchronous, in subscription
// order, and allocates nothing.
template <class T>
class Subject : public Observable<T> {
public:
    using typename Observable<T>::Handler;
    using typename Observable<T>::SubscribeFn;

    Subject() = default;
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;
    ~Subject() override {
        if (core_) core_->Close();
    }

    void OnNext(const T& value) {
        // Should a handler destroy this subject, the list keeps itself alive until it unwinds.
        if (core_) core_->Deliver(value);
    }
    void OnNext() requires std::same_as<T, Unit> { OnNext(Unit{}); }

    // Live subscriptions.
    std::size_t ObserverCount() const { return core_ ? core_->Count() : 0; }
    // Room for this many subscriptions in all, made at set-up so that later ones allocate nothing.
    void Reserve(std::size_t count) { EnsureCore().Reserve(count); }

protected:
    Subscription SubscribeHandler(Handler handler) override { return EnsureCore().Add(std::move(handler)); }
    SubscribeFn Source() override {
        std::weak_ptr<Core> weak = EnsureCore().weak_from_this();
        return [weak](Handler handler) -> Subscription {
            std::shared_ptr<Core> core = weak.lock();
            return core ? core->Add(std::move(handler)) : Subscription{};
        };
    }

private:
    using Core = Detail::SubjectCore<T>;

    Core& EnsureCore() {
        if (!core_) core_ = std::make_shared<Core>();
        return *core_;
    }

    std::shared_ptr<Core> core_;
};

template <class T>
DerivedObservable<T> Observable<T>::Where(std::function<bool(const T&)> predicate) {
    if (!predicate) throw std::invalid_argument("predicate");
    return DerivedObservable<T>([source = Source(), predicate = std::move(predicate)](Handler handler) {
        return source([predicate, handler = std::move(handler)](const T& value) {
            if (predicate(value)) handler(value);
        });
    });
}

template <class T>
DerivedObservable<T> Observable<T>::First() {
    return DerivedObservable<T>([source = Source()](Handler handler) -> Subscription {
        auto state = std::make_shared<Detail::FirstState>();
        Subscription up = source([state, handler = std::move(handler)](const T& value) {
            // Done is set before the handler runs, so a re-entrant event is not delivered twice.
            if (state->done) return;
            state->done = true;
            Subscription upstream = std::move(state->upstream);
            upstream.Dispose();
            handler(value);
        });
        if (state->done) {
            up.Dispose();
        } else {
            state->upstream = std::move(up);
        }
        return Subscription(std::weak_ptr<Detail::SubscriptionTarget>(state), 0);
    });
}

}  // namespace Engine
