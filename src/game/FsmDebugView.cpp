/*
 * Mirrors a state machine's current state and latest transition into text fields for the
 * inspector. Start finds the machine and subscribes OnTransition, which rewrites the texts at each
 * change, and OnDestroy unsubscribes. Separately, a static initialiser routes the condition log to
 * the engine log.
 */
#include "game/FsmDebugView.h"

#include "conditions/ConditionLog.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "fsm/FSM.h"
#include "fsm/IFsmContainer.h"

namespace Quillfen::Fsm {

void ConnectConditionLogToEngine() {
    Conditions::ConditionLog::SetSink([](std::string_view line) { Engine::Log::Info(line); });
}

namespace {
// The comma operator makes the call while this constant is initialised, then yields true as the
// value to store.
[[maybe_unused]] const bool conditionLogConnected = (ConnectConditionLogToEngine(), true);
}  // namespace

void FsmDebugView::Start() {
    auto* container = GetComponent<IFsmContainer>();
    if (!container || !container->Fsm()) {
        Engine::Log::Warning("FsmDebugView on \"" + gameObject().name() +
                             "\" finds no state machine to watch");
        return;
    }
    container_ = dynamic_cast<Engine::Component*>(container);
    _fsm = container->Fsm();
    _statePreviousName = "";
    // The start state was entered before the subscription below, so no event reports it and it is
    // read here.
    stateCurrentString = _fsm->StateCurrent() ? _fsm->StateCurrent()->ToString() : "";
    transition = "";
    _fsm->OnStateChange().Add(FSM::StateChangeEvent::Handler(this, &FsmDebugView::OnTransition));
}

void FsmDebugView::OnDestroy() {
    // _fsm is a raw pointer and cannot show that the machine is gone; the container's checked
    // handle decides whether it may still be used.
    if (_fsm && container_)
        _fsm->OnStateChange().Remove(FSM::StateChangeEvent::Handler(this, &FsmDebugView::OnTransition));
    _fsm = nullptr;
    container_.Reset();
}

void FsmDebugView::VisitFields(Engine::FieldVisitor& visitor) {
    visitor("isPauseOnStateChange", isPauseOnStateChange)("stateCurrentString", stateCurrentString)(
        "transition", transition);
}

void FsmDebugView::OnTransition(State* statePrevious, State* stateCurrent) {
    _statePreviousName = statePrevious ? statePrevious->ToString() : "";
    stateCurrentString = stateCurrent ? stateCurrent->ToString() : "";
    transition = _statePreviousName + " => " + stateCurrentString;
}

}  // namespace Quillfen::Fsm

BLOCKSTEAD_COMPONENT_NAMED(Quillfen::Fsm::FsmDebugView, FsmDebugView)
