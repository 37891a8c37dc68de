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
        if (handler) _handlers.push_back(std::move(handler));
    }

    // Removes the most recently added equal handler; an unknown handler changes nothing.
    void Remove(const Handler& handler) {
        for (std::size_t i = _handlers.size(); i-- > 0;) {
            if (!(_handlers[i] == handler) || !_handlers[i]) continue;
            if (_raising > 0) {
                _handlers[i] = nullptr;
                _hasHoles = true;
            } else {
                _handlers.erase(_handlers.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return;
        }
    }

    void Invoke(Args... args) {
        ++_raising;
        const std::size_t count = _handlers.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (!_handlers[i]) continue;
            // A copy: the handler may add handlers and so move the list.
            const Handler handler = _handlers[i];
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
            std::count_if(_handlers.begin(), _handlers.end(), [](const Handler& h) { return bool(h); }));
    }

private:
    void EndRaise() {
        if (--_raising > 0 || !_hasHoles) return;
        std::erase_if(_handlers, [](const Handler& h) { return !h; });
        _hasHoles = false;
    }

    std::vector<Handler> _handlers;
    int _raising = 0;
    bool _hasHoles = false;
};

}  // namespace Quillfen::Fsm
