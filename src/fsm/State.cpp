/*
 * Runs one state's share of a machine step: ancestors update first, then the state's own
 * transitions are tested in list order, and its update work runs only if none was taken.
 * Transitions are owned by a list and mirrored into flat edges holding raw pointers, which the
 * check reads instead. Each change to the list must therefore rebuild the edges, and a transition
 * removed during a check is kept alive until the checks have ended.
 */
#include "fsm/State.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <typeinfo>
#include <utility>

#include "conditions/ConditionSimple.h"
#include "conditions/ICondition.h"
#include "fsm/StateHierarchical.h"
#include "fsm/StateSimple.h"
#include "fsm/Transition.h"

namespace Quillfen::Fsm {
namespace {

// "Game::Scripts::IdleState" -> "IdleState"; template arguments are kept.
std::string ShortClassName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // Falls back to the raw type name when demangling fails. The text is copied into `full` before
    // the buffer is freed.
    std::string full = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    std::size_t start = 0;
    // Only a "::" outside brackets moves the start, so "A::Box<B::C>" gives "Box<B::C>" and not
    // "C>".
    int depth = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        const char c = full[i];
        if (c == '<' || c == '(') ++depth;
        if (c == '>' || c == ')') --depth;
        if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') start = i + 2;
    }
    return full.substr(start);
}

}  // namespace

State::State(std::string name) : Name(std::move(name)) {}

State::~State() = default;

std::shared_ptr<StateSimple> State::Simple(std::string name, std::function<void()> onEnableAction,
                                           std::function<void()> onUpdateAction,
                                           std::function<void()> onDisableAction) {
    return std::make_shared<StateSimple>(std::move(name), std::move(onEnableAction),
                                         std::move(onUpdateAction), std::move(onDisableAction));
}

// The result is cached on the first call. An unnamed state uses its dynamic type, so a derived
// class shows its own name.
std::string State::ToString() const {
    if (_nameForToString.empty()) _nameForToString = Name.empty() ? ShortClassName(typeid(*this)) : Name;
    return _nameForToString;
}

void State::Dispose() {
    OnDispose();
}

void State::AddTransition(std::shared_ptr<Transition> transition) {
    // edgeCount_ is 16 bits wide, so at 65535 transitions the next one is refused before the list
    // changes.
    if (_transitionsList.size() >= std::numeric_limits<std::uint16_t>::max())
        throw std::length_error("State: too many transitions");
    _transitionsList.push_back(std::move(transition));
    RebuildEdges();
    NoteEdit();
}

State::Edge State::MakeEdge(const Transition& transition) {
    Edge edge;
    edge.target = transition.Target;
    const Conditions::ICondition* condition = transition.Condition.get();
    // A simple condition never changes its function, so its call can be copied out once.
    const auto* simple = dynamic_cast<const Conditions::ConditionSimple*>(condition);
    // On success the edge calls the condition's bound member directly; otherwise it goes through
    // the virtual IsTrue() and ignores the second argument.
    if (simple && simple->MemberCall(edge.object, edge.call, edge.member)) return edge;
    edge.object = const_cast<Conditions::ICondition*>(condition);
    edge.call = [](void* object, const unsigned char*) {
        return static_cast<const Conditions::ICondition*>(object)->IsTrue();
    };
    return edge;
}

// The first two edges sit in the state itself and the rest in a vector: with four transitions,
// numbers 2 and 3 become moreEdges_[0] and [1]. Slots past edgeCount_ may hold stale edges and
// must not be read.
void State::RebuildEdges() {
    moreEdges_.clear();
    for (std::size_t i = 0; i < _transitionsList.size(); ++i) {
        const Edge edge = MakeEdge(*_transitionsList[i]);
        if (i == 0)
            firstEdge_ = edge;
        else if (i == 1)
            secondEdge_ = edge;
        else
            moreEdges_.push_back(edge);
    }
    edgeCount_ = static_cast<std::uint16_t>(_transitionsList.size());
}

void State::RemoveTransition(const Transition* transition) {
    if (!transition) return;
    const auto found = std::find_if(_transitionsList.begin(), _transitionsList.end(),
                                    [&](const auto& t) { return t.get() == transition; });
    if (found == _transitionsList.end()) return;
    // The guard now running may belong to this transition, and its edge holds only raw pointers,
    // so ownership moves to retired_ instead of ending here.
    if (checking_ > 0) {
        retired_.push_back(std::move(*found));
        hasRetired_ = true;
    }
    _transitionsList.erase(found);
    RebuildEdges();
    NoteEdit();
}

// The recursion reaches the root first, so an outer transition wins over an inner one, and a true
// result from an ancestor stops this state from updating at all.
bool State::UpdateState() {
    if (_parent && _parent->UpdateState()) return true;
    if (DoTransitionIfNeed()) return true;
    return OnUpdate();
}

void State::Enable() {
    OnEnable();
    // A hierarchical state does not get its flag set here, while Disable() clears it for both
    // kinds.
    if (!isHierarchical_) isEnable_ = true;
}

void State::Disable() {
    OnDisable();
    isEnable_ = false;
}

bool State::DoTransitionIfNeed() {
    State* target = IsNeedTransition();
    // A guard can re-enter this state's check, so retired transitions are released only once the
    // count is back to zero. If a guard throws, they stay until a later check.
    if (hasRetired_ && checking_ == 0) {
        retired_.clear();
        hasRetired_ = false;
    }
    if (!target) return false;
    DoTransition(target);
    return true;
}

State* State::IsNeedTransition() const {
    // By index with the count read again each step: a guard may add or remove transitions (a
    // removed one stays alive in retired_ until the guards are done).
    ++checking_;
    State* result = nullptr;
    try {
        for (std::size_t i = 0; i < edgeCount_; ++i) {
            const Edge edge = EdgeAt(i);  // a copy: the guard may move the edges
            if (edge.Holds()) {
                result = edge.target;
                break;
            }
        }
    } catch (...) {
        // Without this the count would never return to zero after a throwing guard, and retired
        // transitions would pile up.
        --checking_;
        throw;
    }
    --checking_;
    return result;
}

void State::DoTransition(State* target) {
    // The old state is fully disabled before the target is enabled, so the two never overlap.
    OnDisable();
    isEnable_ = false;
    target->Enable();
}

}  // namespace Quillfen::Fsm
