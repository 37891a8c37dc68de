#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Engine {

class CompositeDisposable;

namespace Detail {
// Whatever a subscription handle points at: a subject's subscriber list or an operator's state.
// The token says which subscription of that target the handle stands for.
class SubscriptionTarget {
public:
    virtual ~SubscriptionTarget() = default;
    virtual void Unsubscribe(std::uintptr_t token) = 0;
    virtual bool IsSubscribed(std::uintptr_t token) const = 0;
};
}  // namespace Detail

template <class Owner>
concept DisposablesOwner = requires(Owner& owner) {
    { owner.Disposables() } -> std::same_as<CompositeDisposable&>;
};

// A move-only handle to one subscription. Dropping the handle does not end the subscription (it lives
// as long as its source); end it with Dispose, AddTo or a CompositeDisposable. A handle whose source
// has died is inert.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<Detail::SubscriptionTarget> target, std::uintptr_t token)
        : target_(std::move(target)), token_(token) {}

    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&&) noexcept = default;
    // Replaces the handle only; like dropping it, the previous subscription is not ended.
    Subscription& operator=(Subscription&&) noexcept = default;
    ~Subscription() = default;

    // Ends the subscription; later calls do nothing.
    void Dispose() {
        std::shared_ptr<Detail::SubscriptionTarget> target = target_.lock();
        target_.reset();
        if (target) target->Unsubscribe(token_);
    }

    // True while the subscription can still deliver.
    bool IsSubscribed() const {
        std::shared_ptr<Detail::SubscriptionTarget> target = target_.lock();
        return target && target->IsSubscribed(token_);
    }

    // Hands the subscription to a group that ends it when the group is disposed.
    void AddTo(CompositeDisposable& group);

    // Ties the subscription to anything that exposes `CompositeDisposable& Disposables()`, such as a
    // component, which disposes them when it is destroyed.
    template <DisposablesOwner Owner>
    void AddTo(Owner& owner) {
        owner.Disposables().Add(std::move(*this));
    }
    template <DisposablesOwner Owner>
    void AddTo(Owner* owner) {
        if (owner == nullptr) {
            Dispose();
            throw std::invalid_argument("owner");
        }
        AddTo(*owner);
    }

private:
    std::weak_ptr<Detail::SubscriptionTarget> target_;
    std::uintptr_t token_ = 0;
};

// A group of subscriptions ended together. Once disposed, anything added is ended at once.
class CompositeDisposable {
public:
    CompositeDisposable() = default;
    CompositeDisposable(const CompositeDisposable&) = delete;
    CompositeDisposable& operator=(const CompositeDisposable&) = delete;
    ~CompositeDisposable() { Dispose(); }

    void Add(Subscription subscription) {
        if (disposed_) {
            subscription.Dispose();
            return;
        }
        items_.push_back(std::move(subscription));
    }

    // Ends every subscription and every later one.
    void Dispose() {
        disposed_ = true;
        DisposeItems();
    }

    // Ends every subscription held now; the group stays usable.
    void Clear() { DisposeItems(); }

    bool IsDisposed() const { return disposed_; }
    std::size_t Count() const { return items_.size(); }

private:
    void DisposeItems() {
        // A disposal may run code that adds to or clears this group; work on a detached list.
        std::vector<Subscription> items = std::move(items_);
        items_.clear();
        for (Subscription& s : items) s.Dispose();
    }

    std::vector<Subscription> items_;
    bool disposed_ = false;
};

inline void Subscription::AddTo(CompositeDisposable& group) {
    group.Add(std::move(*this));
}

}  // namespace Engine
