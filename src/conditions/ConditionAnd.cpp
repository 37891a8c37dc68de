/*
 * Joins two conditions with a short-circuit "and"; built instances share ownership of their
 * operands, while the lookup probe merely points at them.
 */
#include "conditions/ConditionAnd.h"

#include <stdexcept>
#include <utility>

#include "conditions/Condition.h"
#include "conditions/Hashing.h"

namespace Quillfen::Conditions {

ConditionAnd::ConditionAnd(ConditionPtr leftCondition, ConditionPtr rightCondition)
    : _leftCondition(std::move(leftCondition)), _rightCondition(std::move(rightCondition)) {
    if (!_leftCondition) throw std::invalid_argument("leftCondition");
    if (!_rightCondition) throw std::invalid_argument("rightCondition");
}

bool ConditionAnd::IsTrue() const {
    return _leftCondition->IsTrue() && _rightCondition->IsTrue();
}

std::int32_t ConditionAnd::GetHashCode() const {
    // Order-sensitive: operand hashes 1 and 2 give 397 ^ 2 = 399, swapped they give 794 ^ 1 = 795.
    return CombineHash(HashOf(_leftCondition.get()), HashOf(_rightCondition.get()));
}

ConditionAnd& ConditionAnd::ConditionAndTmp() {
    // The constructor rejects null operands, so the probe starts with two real ones.
    static ConditionAnd probe(Condition::True(), Condition::False());
    return probe;
}

ConditionAnd& ConditionAnd::GetTmp(const ConditionPtr& leftCondition, const ConditionPtr& rightCondition) {
    ConditionAnd& probe = ConditionAndTmp();
    // An empty owner means no reference count is taken; the pointers are good only while the
    // caller's operands live.
    probe._leftCondition = ConditionPtr(ConditionPtr(), leftCondition.get());
    probe._rightCondition = ConditionPtr(ConditionPtr(), rightCondition.get());
    return probe;
}

}  // namespace Quillfen::Conditions
