#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "fsm/State.h"
#include "fsm/TransitionsHelper.h"

namespace Quillfen::Fsm {
class FSM;
class StateHierarchical;
}  // namespace Quillfen::Fsm

namespace Quillfen::Fsm::FsmHelpers {

// One level of a machine: its states in declaration order (which is also priority order), its start
// state and its transition builder. States are found by exact concrete class plus name.
// Nothing is validated: duplicates, missing start states and foreign targets are accepted.
class StatesCollection {
public:
    StatesCollection(FSM& fsm, StateHierarchical* stateHierarchicalOwner);
    StatesCollection(const StatesCollection&) = delete;
    StatesCollection& operator=(const StatesCollection&) = delete;

    // In a nested level the state's parent becomes the owner.
    StatesCollection& Add(std::shared_ptr<State> state, bool isStartState = false);
    StatesCollection& Add(std::string name, std::function<void()> onEnableAction,
                          std::function<void()> onUpdateAction, std::function<void()> onDisableAction,
                          bool isStartState = false);
    // Creates a hierarchical state named id on this level's machine and adds it, not as start state.
    StateHierarchical* AddHierarchical(std::string id);

    StatesCollection& SetStartState(State* state);
    StatesCollection& SetStartState(std::string_view idStateSimple);
    template <class T>
    StatesCollection& SetStartState(std::string_view idStateSimple = "") {
        return SetStartState(static_cast<State*>(GetState<T>(idStateSimple)));
    }

    // None when nothing matches; std::logic_error when more than one state matches.
    State* GetState(const std::type_info& type, std::string_view name = "") const;
    template <class T>
    T* GetState(std::string_view name = "") const {
        // The match is on the exact class, so the downcast is safe.
        return static_cast<T*>(GetState(typeid(T), name));
    }
    StateSimple* GetState(std::string_view idStateSimple) const;
    StateHierarchical* GetStateHierarchical(std::string_view name = "") const;

    bool TryGetState(const std::type_info& type, State*& result, std::string_view name = "") const;
    template <class T>
    bool TryGetState(State*& result, std::string_view name = "") const {
        return TryGetState(typeid(T), result, name);
    }
    bool TryGetState(State*& result, std::string_view name = "") const;

    // Takes the first occurrence out of the list and nothing else: its parent, its transitions,
    // transitions pointing at it and the start state stay as they are.
    StatesCollection& Remove(const State* state);
    template <class T>
    StatesCollection& Remove(std::string_view name = "") {
        return Remove(static_cast<const State*>(GetState<T>(name)));
    }
    StatesCollection& Remove(std::string_view idStateSimple);

    // The level around this one: the owner's parent's collection, else the machine's root.
    StatesCollection& GetParentStatesCollection();

    // The running leaf: depth first in insertion order, the first found wins.
    bool TryGetStateRunning(State*& result) const;

    const std::vector<std::shared_ptr<State>>& List() const { return _list; }
    State* StateStartDefault() const { return stateStartDefault_; }

    TransitionsHelper Transitions;
    StateHierarchical* const StateHierarchicalOwner;

private:
    bool IsThisStatesInContainer() const { return StateHierarchicalOwner != nullptr; }

    std::vector<std::shared_ptr<State>> _list;
    State* stateStartDefault_ = nullptr;
    FSM& _fsm;
    // Removed states stay alive with the level: transitions, the start state or the machine may
    // still point at them.
    std::vector<std::shared_ptr<State>> removed_;
};

}  // namespace Quillfen::Fsm::FsmHelpers
