/*
 * Runs a state's three hooks through stored callbacks, each of which may be empty.
 */
#include "fsm/StateSimple.h"

#include <utility>

namespace Quillfen::Fsm {

StateSimple::StateSimple(std::string name, std::function<void()> onEnableAction,
                         std::function<void()> onUpdateAction, std::function<void()> onDisableAction)
    : State(std::move(name)),
      _onEnableAction(std::move(onEnableAction)),
      _onUpdateAction(std::move(onUpdateAction)),
      _onDisableAction(std::move(onDisableAction)) {}

void StateSimple::OnEnable() {
    // Calling an empty std::function throws, hence the test before each callback.
    if (_onEnableAction) _onEnableAction();
}

bool StateSimple::OnUpdate() {
    // Returning early keeps the update callback from running for a state that has just been left.
    if (DoTransitionIfNeed()) return true;
    if (_onUpdateAction) _onUpdateAction();
    return false;
}

void StateSimple::OnDisable() {
    if (_onDisableAction) _onDisableAction();
}

}  // namespace Quillfen::Fsm
