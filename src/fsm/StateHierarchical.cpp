#include "fsm/StateHierarchical.h"

#include <stdexcept>
#include <utility>

namespace Quillfen::Fsm {

StateHierarchical::StateHierarchical(FSM& fsm, std::string name)
    : State(std::move(name)), StatesCollection(fsm, this) {
    isHierarchical_ = true;
}

std::string StateHierarchical::ToString() const {
    return "State: " + Name;
}

void StateHierarchical::OnEnable() {
    State* start = StatesCollection.StateStartDefault();
    if (!start) throw std::logic_error("hierarchical state \"" + Name + "\" has no start state");
    start->StartState();
}

void StateHierarchical::OnDisable() {
    // By index: a hook may change the list while the level is being left.
    const auto& states = StatesCollection.List();
    for (std::size_t i = 0; i < states.size(); ++i) {
        std::shared_ptr<State> state = states[i];
        state->Disable();
    }
}

}  // namespace Quillfen::Fsm
