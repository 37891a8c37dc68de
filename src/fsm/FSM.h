#pragma once

#include "fsm/Event.h"
#include "fsm/State.h"
#include "fsm/StatesCollection.h"

namespace Quillfen::Fsm {

// A hierarchical state machine. Declare states and transitions on StatesCollection, call
// Initialize() once, then Update() once per step of the owner.
class FSM {
public:
    enum class ModeEnum { Init = 0, Launched = 1 };
    // (previous state, current state), raised after both OnDisable and OnEnable have run.
    using StateChangeEvent = Event<State*, State*>;

private:
    // First: a step reads these and nothing else of the machine, so an owner that keeps its machine
    // beside its own per-step fields reads one line for both.
    State* stateCurrent_ = nullptr;
    bool _isFirstUpdate = true;
    ModeEnum mode_ = ModeEnum::Init;

public:
    FSM();
    virtual ~FSM();
    FSM(const FSM&) = delete;
    FSM& operator=(const FSM&) = delete;

    StateChangeEvent& OnStateChange() { return onStateChange_; }
    State* StateCurrent() const { return stateCurrent_; }
    ModeEnum Mode() const { return mode_; }

    FsmHelpers::StatesCollection StatesCollection;

    // Disposes every state of the root level, in list order; nested levels are left alone.
    virtual void Dispose();
    // Makes the root start state current. Enables nothing: the first Update() does.
    virtual void Initialize();
    // One step: enables the start state on the first call, then lets the current state check its
    // transitions (ancestors first) or do its work. True when a transition was taken; at most one is.
    // Throws std::logic_error when there is no current state (Initialize() missing or no start state).
    bool Update();

private:
    StateChangeEvent onStateChange_;
};

}  // namespace Quillfen::Fsm
