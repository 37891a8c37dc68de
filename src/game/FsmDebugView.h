#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Quillfen::Fsm {

class FSM;
class State;

// Shows the current state and the last transition of the machine exposed by an IFsmContainer on
// the same object, as texts for the inspector. The machine must be initialised before this starts.
class FsmDebugView : public Engine::Component {
public:
    bool isPauseOnStateChange = false;
    std::string stateCurrentString;
    std::string transition;

    void Start() override;
    void OnDestroy() override;
    void VisitFields(Engine::FieldVisitor& visitor) override;

private:
    void OnTransition(State* statePrevious, State* stateCurrent);

    std::string _statePreviousName;
    FSM* _fsm = nullptr;
    // The component that owns the machine: if it goes first, the machine is gone too.
    Engine::Ref<Engine::Component> container_;
};

// Sends the condition library's log lines (the default debug action) to the engine log. Runs by
// itself when the game library is loaded; start-up code may call it again after changing sinks.
void ConnectConditionLogToEngine();

}  // namespace Quillfen::Fsm
