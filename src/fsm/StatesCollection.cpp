/*
 * Keeps one level of states in insertion order and answers look-ups by scanning that list. The
 * name-only and template look-ups end in the one TryGetState that takes a type and scans, so exact
 * class matching and the duplicate check live in a single place. Changes to the list or the start
 * state bump the global edit count, which tells owners that what they remember about a machine may
 * be stale. Removed states move to a second list, so raw pointers to them stay valid while the
 * level exists.
 */
#include "fsm/StatesCollection.h"

#include <stdexcept>
#include <utility>

#include "fsm/FSM.h"
#include "fsm/StateHierarchical.h"
#include "fsm/StateSimple.h"

namespace Quillfen::Fsm::FsmHelpers {

// Transitions only binds the reference and reads nothing through it, which matters because the
// list and the owner are not initialised yet.
StatesCollection::StatesCollection(FSM& fsm, StateHierarchical* stateHierarchicalOwner)
    : Transitions(*this), StateHierarchicalOwner(stateHierarchicalOwner), _fsm(fsm) {}

StatesCollection& StatesCollection::Add(std::shared_ptr<State> state, bool isStartState) {
    if (!state) throw std::invalid_argument("state");
    if (IsThisStatesInContainer()) state->SetParent(StateHierarchicalOwner);
    // Must come before the push: the move leaves state null. A later start state replaces an
    // earlier one.
    if (isStartState) stateStartDefault_ = state.get();
    _list.push_back(std::move(state));
    State::NoteEdit();
    return *this;
}

StatesCollection& StatesCollection::Add(std::string name, std::function<void()> onEnableAction,
                                        std::function<void()> onUpdateAction,
                                        std::function<void()> onDisableAction, bool isStartState) {
    return Add(State::Simple(std::move(name), std::move(onEnableAction), std::move(onUpdateAction),
                             std::move(onDisableAction)),
               isStartState);
}

StateHierarchical* StatesCollection::AddHierarchical(std::string id) {
    auto state = std::make_shared<StateHierarchical>(_fsm, std::move(id));
    StateHierarchical* result = state.get();
    Add(std::move(state));
    return result;
}

StatesCollection& StatesCollection::SetStartState(State* state) {
    stateStartDefault_ = state;
    State::NoteEdit();
    return *this;
}

StatesCollection& StatesCollection::SetStartState(std::string_view idStateSimple) {
    // An unknown name yields null, which clears the start state; a nested level without one throws
    // when enabled.
    return SetStartState(static_cast<State*>(GetState(idStateSimple)));
}

State* StatesCollection::GetState(const std::type_info& type, std::string_view name) const {
    State* result = nullptr;
    TryGetState(type, result, name);
    return result;
}

StateSimple* StatesCollection::GetState(std::string_view idStateSimple) const {
    return GetState<StateSimple>(idStateSimple);
}

StateHierarchical* StatesCollection::GetStateHierarchical(std::string_view name) const {
    return GetState<StateHierarchical>(name);
}

bool StatesCollection::TryGetState(const std::type_info& type, State*& result, std::string_view name) const {
    result = nullptr;
    for (const auto& state : _list) {
        const State& candidate = *state;  // typeid of a plain reference: no call inside the operand
        if (typeid(candidate) != type || state->Name != name) continue;
        // The scan goes on after the first match so that a second one is noticed.
        if (result) {
            throw std::logic_error("more than one matching element: " + state->ToString() + " named \"" +
                                   std::string(name) + "\"");
        }
        result = state.get();
    }
    return result != nullptr;
}

bool StatesCollection::TryGetState(State*& result, std::string_view name) const {
    return TryGetState<StateSimple>(result, name);
}

StatesCollection& StatesCollection::Remove(const State* state) {
    for (auto it = _list.begin(); it != _list.end(); ++it) {
        if (it->get() != state) continue;
        // Moving the pointer out before the erase keeps the state alive throughout. Add rejects
        // null, so a null argument matches no entry and changes nothing.
        removed_.push_back(std::move(*it));
        _list.erase(it);
        State::NoteEdit();
        break;
    }
    return *this;
}

StatesCollection& StatesCollection::Remove(std::string_view idStateSimple) {
    return Remove<StateSimple>(idStateSimple);
}

StatesCollection& StatesCollection::GetParentStatesCollection() {
    if (StateHierarchicalOwner) {
        if (StateHierarchical* parent = StateHierarchicalOwner->GetParent()) return parent->StatesCollection;
    }
    return _fsm.StatesCollection;
}

bool StatesCollection::TryGetStateRunning(State*& result) const {
    for (const auto& state : _list) {
        if (state->IsEnable()) {
            result = state.get();
            return true;
        }
        // A hierarchical state never reports itself as enabled, so its level has to be searched
        // for the running leaf.
        if (auto* hierarchical = dynamic_cast<StateHierarchical*>(state.get())) {
            if (hierarchical->StatesCollection.TryGetStateRunning(result)) return true;
        }
    }
    result = nullptr;
    return false;
}

}  // namespace Quillfen::Fsm::FsmHelpers
