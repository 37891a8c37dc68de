#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fsm/FSM.h"
#include "fsm/State.h"
#include "fsm/StateHierarchical.h"
#include "fsm/StateSimple.h"
#include "fsm/Transition.h"

namespace Quillfen::Fsm::Testing {

// One shared, ordered record of what states and guards did.
struct Journal {
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::move(line)); }
    void Clear() { lines.clear(); }
};

// A guard whose value tests set; it notes each evaluation.
struct Guard {
    Guard(Journal& journal, std::string name, bool value = false)
        : journal(&journal), name(std::move(name)), value(value) {}
    Journal* journal;
    std::string name;
    bool value;
    int calls = 0;
    bool Check() {
        ++calls;
        journal->Add(name + "?");
        return value;
    }
};

// A game-style state: derives from State and records its hooks.
class RecordingState : public State {
public:
    RecordingState(Journal& journal, std::string name) : State(std::move(name)), journal_(journal) {}
    int updates = 0;
    int disposes = 0;

protected:
    void OnEnable() override { journal_.Add(Name + ".enable"); }
    bool OnUpdate() override {
        ++updates;
        journal_.Add(Name + ".update");
        return false;
    }
    void OnDisable() override { journal_.Add(Name + ".disable"); }
    void OnDispose() override { ++disposes; }

private:
    Journal& journal_;
};

// A hierarchical state that also notes its own hooks.
class RecordingHierarchical : public StateHierarchical {
public:
    RecordingHierarchical(FSM& fsm, Journal& journal, std::string name)
        : StateHierarchical(fsm, std::move(name)), journal_(journal) {}

protected:
    void OnEnable() override {
        journal_.Add(Name + ".enable");
        StateHierarchical::OnEnable();
    }
    void OnDisable() override {
        journal_.Add(Name + ".disable");
        StateHierarchical::OnDisable();
    }

private:
    Journal& journal_;
};

inline std::shared_ptr<RecordingState> MakeState(Journal& journal, std::string name) {
    return std::make_shared<RecordingState>(journal, std::move(name));
}

}  // namespace Quillfen::Fsm::Testing
