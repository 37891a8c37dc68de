/*
 * Collects a source and a target state through chained calls, then adds, finds or removes the
 * transition between them. Names are resolved at once in this level, so a state must be added
 * before From or To names it; an unmatched name selects null. The selection lives in the helper,
 * so it carries over from call to call until a terminal call completes.
 */
#include "fsm/TransitionsHelper.h"

#include <stdexcept>
#include <utility>

#include "fsm/State.h"
#include "fsm/StateHierarchical.h"
#include "fsm/StateSimple.h"
#include "fsm/StatesCollection.h"
#include "fsm/Transition.h"

namespace Quillfen::Fsm::FsmHelpers {

TransitionsHelper::TransitionsHelper(FsmHelpers::StatesCollection& statesCollection)
    : StatesCollection(statesCollection) {}

TransitionsHelper& TransitionsHelper::From(State* state) {
    _from = state;
    return *this;
}

TransitionsHelper& TransitionsHelper::To(State* state) {
    _to = state;
    return *this;
}

TransitionsHelper& TransitionsHelper::From(std::string_view idStateSimple) {
    return From(FindState(typeid(StateSimple), idStateSimple));
}

TransitionsHelper& TransitionsHelper::To(std::string_view idStateSimple) {
    return To(FindState(typeid(StateSimple), idStateSimple));
}

TransitionsHelper& TransitionsHelper::FromStateHierarchical(std::string_view idState) {
    return From(FindState(typeid(StateHierarchical), idState));
}

TransitionsHelper& TransitionsHelper::ToStateHierarchical(std::string_view idState) {
    return To(FindState(typeid(StateHierarchical), idState));
}

TransitionsHelper& TransitionsHelper::FromThis() {
    // At the root level the owner is null, so no source is selected and a following Set throws.
    return From(StatesCollection.StateHierarchicalOwner);
}

TransitionsHelper& TransitionsHelper::Set(const Conditions::ConditionFunc& condition) {
    return Set(Conditions::Condition::Get(condition));
}

TransitionsHelper& TransitionsHelper::Set(Conditions::ConditionPtr condition) {
    // Built before the source is checked, so a missing target or condition is reported first. An
    // exception here also skips Reset().
    auto transition = std::make_shared<Transition>(_to, std::move(condition));
    if (!_from) throw std::logic_error("TransitionsHelper::Set: no source state selected (From)");
    _from->AddTransition(std::move(transition));
    Reset();
    return *this;
}

std::shared_ptr<Transition> TransitionsHelper::Get() {
    auto transition = GetTransition(_from, _to);
    Reset();
    return transition;
}

bool TransitionsHelper::IsExist() {
    // Goes through Get(), so merely asking clears the selection too.
    return Get() != nullptr;
}

TransitionsHelper& TransitionsHelper::Remove() {
    if (!_from) throw std::logic_error("TransitionsHelper::Remove: no source state selected (From)");
    const auto transition = GetTransition(_from, _to);
    _from->RemoveTransition(transition.get());
    Reset();
    return *this;
}

State* TransitionsHelper::FindState(const std::type_info& type, std::string_view name) const {
    return StatesCollection.GetState(type, name);
}

std::shared_ptr<Transition> TransitionsHelper::GetTransition(const State* from, const State* to) const {
    for (const auto& state : StatesCollection.List()) {
        // Only sources listed in this level count: a state from elsewhere gives null even if it
        // has such a transition. Of two transitions for the same pair, the one added first is
        // returned.
        if (state.get() != from) continue;
        for (const auto& transition : state->TransitionsList())
            if (transition->Target == to) return transition;
    }
    return nullptr;
}

void TransitionsHelper::Reset() {
    _from = nullptr;
    _to = nullptr;
}

}  // namespace Quillfen::Fsm::FsmHelpers
