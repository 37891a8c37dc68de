#pragma once

#include "conditions/ICondition.h"

namespace Quillfen::Fsm {

class State;

// An outgoing edge of a state: go to Target when Condition is true. Compared by identity.
class Transition {
public:
    // Throws std::invalid_argument naming "target", then "condition".
    Transition(State* target, Conditions::ConditionPtr condition);
    Transition(const Transition&) = delete;
    Transition& operator=(const Transition&) = delete;

    // Not owned: states belong to their collection.
    State* const Target;
    const Conditions::ConditionPtr Condition;
};

}  // namespace Quillfen::Fsm
