#pragma once

#include <string>

#include "fsm/State.h"
#include "fsm/StatesCollection.h"

namespace Quillfen::Fsm {

// A state holding a nested level of states, of which one leaf runs at a time. It never counts as
// running itself: the running leaf stands for it.
class StateHierarchical : public State {
public:
    explicit StateHierarchical(FSM& fsm, std::string name = "");

    FsmHelpers::StatesCollection StatesCollection;

    // "State: " followed by the name, also when the name is empty.
    std::string ToString() const override;

protected:
    // Enables the nested start state (recursively for a hierarchical one).
    void OnEnable() override;
    bool OnUpdate() override { return false; }
    // Disables every nested state, running or not, in insertion order.
    void OnDisable() override;
};

}  // namespace Quillfen::Fsm
