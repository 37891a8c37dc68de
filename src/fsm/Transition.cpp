/*
 * Rejects a null target or condition at construction, so a finished transition always holds both.
 */
#include "fsm/Transition.h"

#include <stdexcept>
#include <utility>

namespace Quillfen::Fsm {
namespace {

State* RequireTarget(State* target) {
    if (!target) throw std::invalid_argument("target");
    return target;
}

Conditions::ConditionPtr RequireCondition(Conditions::ConditionPtr condition) {
    if (!condition) throw std::invalid_argument("condition");
    return condition;
}

}  // namespace

// Target is declared first, so when both are null the exception names target.
Transition::Transition(State* target, Conditions::ConditionPtr condition)
    : Target(RequireTarget(target)), Condition(RequireCondition(std::move(condition))) {}

}  // namespace Quillfen::Fsm
