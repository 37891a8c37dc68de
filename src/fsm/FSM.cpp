#include "fsm/FSM.h"

#include <stdexcept>

#include "fsm/StateHierarchical.h"

namespace Quillfen::Fsm {

FSM::FSM() : StatesCollection(*this, nullptr) {}

FSM::~FSM() = default;

void FSM::Dispose() {
    const auto& states = StatesCollection.List();
    for (std::size_t i = 0; i < states.size(); ++i) {
        std::shared_ptr<State> state = states[i];
        state->Dispose();
    }
}

void FSM::Initialize() {
    stateCurrent_ = StatesCollection.StateStartDefault();
    mode_ = ModeEnum::Launched;
    State::NoteEdit();
}

bool FSM::Update() {
    if (!stateCurrent_)
        throw std::logic_error("FSM::Update: no current state (Initialize() with a start state first)");
    if (_isFirstUpdate) {
        stateCurrent_->StartState();
        _isFirstUpdate = false;
        // A hierarchical start state runs through its leaf, like every later current state, so
        // the leaf gets its updates from the first step on.
        if (auto* hierarchical = dynamic_cast<StateHierarchical*>(stateCurrent_)) {
            State* leaf = nullptr;
            if (hierarchical->StatesCollection.TryGetStateRunning(leaf)) stateCurrent_ = leaf;
        }
    }
    if (!stateCurrent_->UpdateState()) return false;

    State* running = nullptr;
    StatesCollection.TryGetStateRunning(running);
    State* previous = stateCurrent_;
    stateCurrent_ = running;
    onStateChange_.Invoke(previous, stateCurrent_);
    return true;
}

}  // namespace Quillfen::Fsm
