#include "conditions/ConditionNot.h"

#include <stdexcept>
#include <utility>

#include "conditions/Condition.h"

namespace Quillfen::Conditions {

ConditionNot::ConditionNot(ConditionPtr condition) : _condition(std::move(condition)) {
    if (!_condition) throw std::invalid_argument("condition");
}

bool ConditionNot::IsTrue() const {
    return !_condition->IsTrue();
}

std::int32_t ConditionNot::GetHashCode() const {
    return HashOf(_condition.get());
}

ConditionNot& ConditionNot::_conditionNot() {
    static ConditionNot probe(Condition::True());
    return probe;
}

ConditionNot& ConditionNot::GetTmp(const ConditionPtr& condition) {
    ConditionNot& probe = _conditionNot();
    // Aliasing with an empty owner: no reference count is taken, so the probe keeps nothing alive.
    probe._condition = ConditionPtr(ConditionPtr(), condition.get());
    return probe;
}

}  // namespace Quillfen::Conditions
