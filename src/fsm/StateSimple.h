#pragma once

#include <functional>
#include <string>

#include "fsm/State.h"

namespace Quillfen::Fsm {

// A state made of three optional callbacks.
class StateSimple : public State {
public:
    StateSimple(std::string name, std::function<void()> onEnableAction, std::function<void()> onUpdateAction,
                std::function<void()> onDisableAction);

protected:
    void OnEnable() override;
    // Checks the transitions once more before the update callback; skips the callback when one fires.
    bool OnUpdate() override;
    void OnDisable() override;

private:
    std::function<void()> _onEnableAction;
    std::function<void()> _onUpdateAction;
    std::function<void()> _onDisableAction;
};

}  // namespace Quillfen::Fsm
