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
template <class T>
class SubjectCore final : public SubscriptionTarget, public std::enable_shared_from_this<SubjectCore<T>> {
public:
    using Handler = std::function<void(const T&)>;

    Subscription Add(Handler handler) {
        if (closed_ || !handler) return {};
        // Slots live on the heap so a handler keeps its address while others subscribe around it.
        // Released ones are kept for reuse: a subscription made and ended on every contact then
        // allocates nothing. A reused address is safe as a token, because a slot is only ever
        // released after its one handle has been disposed (that handle then points nowhere) or
        // with the whole subject closed.
        // Ended slots go back to the spares when the list is compacted: early, when a good share
        // of it has ended, so a list that turns over a few subscriptions keeps reusing them.
        if (spare_.empty() && depth_ == 0 && dead_ > 0 && dead_ * 8 >= slots_.size()) Compact();
        if (spare_.empty()) {
            slots_.push_back(std::make_unique<Slot>(std::move(handler)));
        } else {
            std::unique_ptr<Slot> slot = std::move(spare_.back());
            spare_.pop_back();
            slot->handler = std::move(handler);
            slot->live = true;
            slots_.push_back(std::move(slot));
        }
        return Subscription(this->weak_from_this(), reinterpret_cast<std::uintptr_t>(slots_.back().get()));
    }

    void Deliver(const T& value) {
        if (closed_) return;
        Busy busy(*this);
        // Subscribers added by a handler wait for the next event; disposed ones are skipped.
        const std::size_t count = slots_.size();
        for (std::size_t i = 0; i < count && !closed_; ++i) {
            Slot* slot = slots_[i].get();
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
        if (dead_ > 8 && dead_ * 2 > slots_.size()) Compact();
        // `released` is destroyed here, once the list is consistent again.
    }

    bool IsSubscribed(std::uintptr_t token) const override {
        return !closed_ && reinterpret_cast<const Slot*>(token)->live;
    }

    // The subject is gone: no more deliveries, and every subscription ends.
    void Close() {
        closed_ = true;
        if (depth_ == 0) ReleaseAll();
    }

    std::size_t Count() const { return closed_ ? 0 : slots_.size() - dead_; }

private:
    struct Slot {
        explicit Slot(Handler h) : handler(std::move(h)) {}
        Handler handler;
        bool live = true;
    };

    // Marks a stretch during which handlers or destructors of captured state may run.
    struct Busy {
        explicit Busy(SubjectCore& c) : core(c) { ++core.depth_; }
        ~Busy() {
            if (--core.depth_ > 0) return;
            if (core.closed_) {
                core.ReleaseAll();
            } else if (core.dead_ > 0) {
                core.Compact();
            }
        }
        SubjectCore& core;
    };

    void Compact() {
        ++depth_;  // releasing a handler may run arbitrary destructors that reach back in here
        std::size_t write = 0;
        for (std::size_t read = 0; read < slots_.size(); ++read) {
            if (slots_[read] == nullptr) continue;
            if (slots_[read]->live) {
                if (write != read) slots_[write] = std::move(slots_[read]);
                ++write;
            } else {
                std::unique_ptr<Slot> released = std::move(slots_[read]);
                --dead_;
                // The handler (and whatever it holds) goes now; the slot waits to be reused.
                Handler handler;
                handler.swap(released->handler);
                if (spare_.size() < kMaxSpare) spare_.push_back(std::move(released));
            }
        }
        slots_.resize(write);
        --depth_;
        if (depth_ == 0 && closed_) ReleaseAll();
    }

    void ReleaseAll() {
        std::vector<std::unique_ptr<Slot>> released = std::move(slots_);
        slots_.clear();
        dead_ = 0;
    }

    static constexpr std::size_t kMaxSpare = 64;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::vector<std::unique_ptr<Slot>> spare_;
    std::size_t dead_ = 0;
    int depth_ = 0;
    bool closed_ = false;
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
        if (!core_) return;
        // Keeps the list alive should a handler destroy this subject.
        std::shared_ptr<Core> core = core_;
        core->Deliver(value);
    }
    void OnNext() requires std::same_as<T, Unit> { OnNext(Unit{}); }

    // Live subscriptions.
    std::size_t ObserverCount() const { return core_ ? core_->Count() : 0; }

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
