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
    _stateCurrent = StatesCollection.StateStartDefault();
    _mode = ModeEnum::Launched;
}

bool FSM::Update() {
    if (!_stateCurrent)
        throw std::logic_error("FSM::Update: no current state (Initialize() with a start state first)");
    if (_isFirstUpdate) {
        _stateCurrent->StartState();
        _isFirstUpdate = false;
        // A hierarchical start state runs through its leaf, like every later current state, so
        // the leaf gets its updates from the first step on.
        if (auto* hierarchical = dynamic_cast<StateHierarchical*>(_stateCurrent)) {
            State* leaf = nullptr;
            if (hierarchical->StatesCollection.TryGetStateRunning(leaf)) _stateCurrent = leaf;
        }
    }
    if (!_stateCurrent->UpdateState()) return false;

    State* running = nullptr;
    StatesCollection.TryGetStateRunning(running);
    State* previous = _stateCurrent;
    _stateCurrent = running;
    _onStateChange.Invoke(previous, _stateCurrent);
    return true;
}

}  // namespace Quillfen::Fsm
