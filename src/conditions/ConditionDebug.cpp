/*
 * Wraps a condition so that each evaluation is also reported to a callback, by default a log line.
 * Built instances own their name, while the probe only views the caller's.
 */
#include "conditions/ConditionDebug.h"

#include <stdexcept>
#include <utility>

#include "conditions/Condition.h"
#include "conditions/ConditionLog.h"
#include "conditions/Hashing.h"

namespace Quillfen::Conditions {

ConditionDebug::ConditionDebug(std::string name, ConditionPtr condition, DebugAction debugAction)
    : nameStorage_(std::move(name)),
      _name(nameStorage_),
      _condition(std::move(condition)),
      _debugAction(std::move(debugAction)) {
    if (!_condition) throw std::invalid_argument("condition");
    // Binding to this instance gives the default action an identity of its own, which then takes
    // part in equality and the hash.
    if (!_debugAction) _debugAction = DebugAction(this, &ConditionDebug::DefaultDebugAction);
}

bool ConditionDebug::IsTrue() const {
    const bool result = _condition->IsTrue();
    _debugAction(_name, result);
    return result;
}

std::int32_t ConditionDebug::GetHashCode() const {
    // The name is hashed by content, so a probe viewing the caller's text agrees with an instance
    // holding its own copy.
    return CombineHash(CombineHash(HashText(_name), HashOf(_condition.get())), _debugAction.Hash());
}

// Logs the stored name rather than the argument: the two agree whenever this is the instance's action.
void ConditionDebug::DefaultDebugAction(std::string_view /*name*/, bool result) const {
    std::string line;
    // Eight covers " - " (3) plus "False" (5): the name "door" reserves 12, exactly the length of
    // "door - False".
    line.reserve(_name.size() + 8);
    line.append(_name).append(" - ").append(result ? "True" : "False");
    ConditionLog::Info(line);
}

ConditionDebug& ConditionDebug::_ConditionDebug() {
    static ConditionDebug probe("", Condition::True());
    return probe;
}

ConditionDebug& ConditionDebug::GetTmp(const ConditionPtr& condition, std::string_view name,
                                       const DebugAction& debugAction) {
    ConditionDebug& probe = _ConditionDebug();
    probe._name = name;
    probe._condition = ConditionPtr(ConditionPtr(), condition.get());
    probe._debugAction = debugAction;
    return probe;
}

void ConditionDebug::ClearTmp() {
    ConditionDebug& probe = _ConditionDebug();
    // Views its own storage again, since the caller's text may be gone after the request.
    probe._name = probe.nameStorage_;
    probe._debugAction = nullptr;
}

}  // namespace Quillfen::Conditions
