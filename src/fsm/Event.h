#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "conditions/Callback.h"

namespace Quillfen::Fsm {

// A multicast event. Handlers run in subscription order. A handler may add or remove handlers while
// the event is raised: added ones first run at the next raise, removed ones are skipped at once.
template <class... Args>
class Event {
public:
    using Handler = Conditions::Callback<void(Args...)>;

    void Add(Handler handler) {
        if (handler) handlers_.push_back(std::move(handler));
    }

    // Removes the most recently added equal handler; an unknown handler changes nothing.
    void Remove(const Handler& handler) {
        for (std::size_t i = handlers_.size(); i-- > 0;) {
            if (!(handlers_[i] == handler) || !handlers_[i]) continue;
            if (raising_ > 0) {
                handlers_[i] = nullptr;
                hasHoles_ = true;
            } else {
                handlers_.erase(handlers_.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return;
        }
    }

    void Invoke(Args... args) {
        ++raising_;
        const std::size_t count = handlers_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (!handlers_[i]) continue;
            // A copy: the handler may add handlers and so move the list.
            const Handler handler = handlers_[i];
            try {
                handler(args...);
            } catch (...) {
                EndRaise();
                throw;
            }
        }
        EndRaise();
    }

    std::size_t Count() const {
        return static_cast<std::size_t>(
            std::count_if(handlers_.begin(), handlers_.end(), [](const Handler& h) { return bool(h); }));
    }

private:
    void EndRaise() {
        if (--raising_ > 0 || !hasHoles_) return;
        std::erase_if(handlers_, [](const Handler& h) { return !h; });
        hasHoles_ = false;
    }

    std::vector<Handler> handlers_;
    int raising_ = 0;
    bool hasHoles_ = false;
};

}  // namespace Quillfen::Fsm
