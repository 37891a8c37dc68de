#pragma once

#include <memory>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "conditions/Callback.h"
#include "conditions/Condition.h"
#include "conditions/ICondition.h"

namespace Quillfen::Fsm {
class State;
class Transition;
}  // namespace Quillfen::Fsm

namespace Quillfen::Fsm::FsmHelpers {

class StatesCollection;

// Fluent builder of one level's transitions: From(a).To(b) then a terminal Set / Get / IsExist /
// Remove, which clears the selection. One chain must finish before the next one starts.
class TransitionsHelper {
public:
    explicit TransitionsHelper(FsmHelpers::StatesCollection& statesCollection);
    TransitionsHelper(const TransitionsHelper&) = delete;
    TransitionsHelper& operator=(const TransitionsHelper&) = delete;

    FsmHelpers::StatesCollection& StatesCollection;

    TransitionsHelper& From(State* state);
    TransitionsHelper& To(State* state);
    template <class T>
    TransitionsHelper& From(const std::shared_ptr<T>& state) {
        return From(static_cast<State*>(state.get()));
    }
    template <class T>
    TransitionsHelper& To(const std::shared_ptr<T>& state) {
        return To(static_cast<State*>(state.get()));
    }
    // By exact class and name in this level.
    template <class T>
    TransitionsHelper& From(std::string_view idState = "") {
        return From(FindState(typeid(T), idState));
    }
    template <class T>
    TransitionsHelper& To(std::string_view idState = "") {
        return To(FindState(typeid(T), idState));
    }
    TransitionsHelper& From(std::string_view idStateSimple);
    TransitionsHelper& To(std::string_view idStateSimple);
    TransitionsHelper& FromStateHierarchical(std::string_view idState = "");
    TransitionsHelper& ToStateHierarchical(std::string_view idState = "");
    // The hierarchical state owning this level. Its transitions live outside this level, so Get,
    // IsExist and Remove from here never find them.
    TransitionsHelper& FromThis();

    // Appends a transition behind any existing one for the same pair. Throws std::invalid_argument
    // "func" / "target" / "condition", or std::logic_error without a source; the selection is then kept.
    TransitionsHelper& Set(const Conditions::ConditionFunc& condition);
    TransitionsHelper& Set(Conditions::ConditionPtr condition);
    template <class T, class C>
    TransitionsHelper& Set(T* object, bool (C::*method)()) {
        return Set(Conditions::Condition::Get(object, method));
    }
    template <class T, class C>
    TransitionsHelper& Set(T* object, bool (C::*method)() const) {
        return Set(Conditions::Condition::Get(object, method));
    }

    // The first transition from the source to the target, declared in this level.
    std::shared_ptr<Transition> Get();
    bool IsExist();
    // Removes that first transition; nothing found, nothing changes. Throws std::logic_error without a
    // source.
    TransitionsHelper& Remove();

private:
    State* FindState(const std::type_info& type, std::string_view name) const;
    std::shared_ptr<Transition> GetTransition(const State* from, const State* to) const;
    void Reset();

    State* _from = nullptr;
    State* _to = nullptr;
};

}  // namespace Quillfen::Fsm::FsmHelpers
