#pragma once

#include <cstdint>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "conditions/Callback.h"

namespace Quillfen::Conditions {
class ICondition;
}

namespace Quillfen::Fsm {

class FSM;
class StateHierarchical;
class StateSimple;
class Transition;
namespace FsmHelpers {
class StatesCollection;
class TransitionsHelper;
}  // namespace FsmHelpers

// A state of a machine: an ordered list of guarded outgoing transitions and three hooks.
// Game states derive from it and override OnEnable / OnUpdate / OnDisable.
//
// A state starts on a cache line of its own, with what every step reads (the parent, the guards
// and targets of the first transitions) beside its virtual table pointer: a crowd of characters
// steps thousands of machines a frame, and each one's line has usually left the cache since.
class alignas(64) State {
    using GuardCall = Conditions::ConditionFunc::Thunk;
    static constexpr std::size_t kGuardBytes = Conditions::ConditionFunc::MemberSize;

    // One transition's guard and target, read straight from the state on every step instead of
    // through the transition's own allocation. Transitions never change either after creation.
    // A guard that is a member function bound to an object (the usual "is this character running")
    // is called here directly, without reading the condition object; any other guard is called
    // through its condition.
    struct Edge {
        State* target = nullptr;
        void* object = nullptr;
        GuardCall call = nullptr;
        alignas(void*) unsigned char member[kGuardBytes] = {};
        bool Holds() const { return call(object, member); }
    };
    static constexpr std::size_t kInlineEdges = 2;

    StateHierarchical* _parent = nullptr;
    // Most states have one or two transitions: theirs live here, the rest in moreEdges_. The first
    // shares the line with the table pointer and the counters below; the second starts the next.
    Edge firstEdge_{};
    bool isEnable_ = false;
    bool isHierarchical_ = false;
    // Some transition waits in retired_.
    bool hasRetired_ = false;
    // While guards run (nested runs count), a transition taken out of the list waits in retired_
    // instead of being destroyed: its own guard may be the one removing it.
    mutable std::int16_t checking_ = 0;
    std::uint16_t edgeCount_ = 0;
    Edge secondEdge_{};

public:
    explicit State(std::string name = "");
    virtual ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    static std::shared_ptr<StateSimple> Simple(std::string name, std::function<void()> onEnableAction = {},
                                               std::function<void()> onUpdateAction = {},
                                               std::function<void()> onDisableAction = {});

    // Identifies the state in look-ups together with its concrete class; may be empty.
    const std::string Name;

    // True while this state runs; never true for a hierarchical state.
    bool IsEnable() const { return isEnable_; }
    // Name, or the short name of the concrete class when the name is empty.
    virtual std::string ToString() const;
    // End of life: releases what the state holds. Does not call OnDisable().
    virtual void Dispose();

    StateHierarchical* GetParent() const { return _parent; }

    // Moves whenever any machine changes shape anywhere: a transition added or removed, a state
    // given a parent, added to or taken from a collection, a start state chosen, a machine set
    // going. An owner that knows its machine has nothing to do while it stands can keep that
    // knowledge while this does.
    static std::uint32_t EditCount() { return edits_; }
    const std::vector<std::shared_ptr<Transition>>& TransitionsList() const { return _transitionsList; }

protected:
    // Runs when the state becomes the running one.
    virtual void OnEnable() = 0;
    // Runs each frame while the state stays running. Returns true only when the state itself took a
    // transition during the call (through DoTransitionIfNeed()).
    virtual bool OnUpdate() = 0;
    // Runs when the state is left.
    virtual void OnDisable() = 0;
    virtual void OnDispose() {}

    // Takes the first transition, in insertion order, whose guard is true; true when one was taken.
    bool DoTransitionIfNeed();

private:
    friend class FSM;
    friend class StateHierarchical;
    friend class FsmHelpers::StatesCollection;
    friend class FsmHelpers::TransitionsHelper;

    void StartState() { Enable(); }
    void AddTransition(std::shared_ptr<Transition> transition);
    void RemoveTransition(const Transition* transition);
    void SetParent(StateHierarchical* parent) {
        _parent = parent;
        NoteEdit();
    }
    static void NoteEdit() { ++edits_; }
    // The per-frame step: ancestors first (outermost first), then this state's transitions, then
    // OnUpdate(). True when a transition was taken.
    bool UpdateState();
    void Enable();
    void Disable();
    // The target of the first transition whose guard holds, or none.
    State* IsNeedTransition() const;
    void DoTransition(State* target);

    const Edge& EdgeAt(std::size_t i) const {
        return i == 0 ? firstEdge_ : i == 1 ? secondEdge_ : moreEdges_[i - kInlineEdges];
    }
    // Mirrors _transitionsList, index for index.
    void RebuildEdges();
    static Edge MakeEdge(const Transition& transition);

    std::vector<Edge> moreEdges_;
    std::vector<std::shared_ptr<Transition>> _transitionsList;
    std::vector<std::shared_ptr<Transition>> retired_;
    // Filled on first use: the concrete class is only known once construction has finished.
    mutable std::string _nameForToString;
    static inline std::uint32_t edits_ = 0;
};

}  // namespace Quillfen::Fsm
