#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace Engine {

// A list of listeners a UI element calls, such as a button's click. Listeners run in the order
// they were added. Adding or removing listeners while the event runs takes effect from its next
// call, so a listener may safely replace the whole list.
template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) {
        if (!listener) throw std::invalid_argument("listener");
        Append({std::move(listener), LifeHandle{}});
    }
    // A listener that stops being called once `owner` has been destroyed, for listeners that
    // reach into a component that may go before the element does.
    void AddListener(const Component& owner, Listener listener) {
        if (!listener) throw std::invalid_argument("listener");
        Append({std::move(listener), owner.Life()});
    }
    void RemoveAllListeners() { listeners_.reset(); }
    std::size_t ListenerCount() const { return listeners_ ? listeners_->size() : 0; }

    void Invoke(Args... args) const {
        // The list is never changed in place, so holding it keeps this call's listeners intact.
        std::shared_ptr<const std::vector<Entry>> list = listeners_;
        if (!list) return;
        for (const Entry& e : *list)
            if (e.owner.Alive()) e.listener(args...);
    }

private:
    struct Entry {
        Listener listener;
        LifeHandle owner;  // empty for a listener without an owner
    };

    void Append(Entry entry) {
        auto next = listeners_ ? std::make_shared<std::vector<Entry>>(*listeners_)
                               : std::make_shared<std::vector<Entry>>();
        next->push_back(std::move(entry));
        listeners_ = std::move(next);
    }

    std::shared_ptr<const std::vector<Entry>> listeners_;
};

}  // namespace Engine
