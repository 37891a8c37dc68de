/*
 * Joins two conditions with a short-circuit "or"; the class-wide probe borrows its operands so
 * that a lookup needs no new instance.
 */
#include "conditions/ConditionOr.h"

#include <stdexcept>
#include <utility>

#include "conditions/Condition.h"
#include "conditions/Hashing.h"

namespace Quillfen::Conditions {

ConditionOr::ConditionOr(ConditionPtr leftCondition, ConditionPtr rightCondition)
    : _leftCondition(std::move(leftCondition)), _rightCondition(std::move(rightCondition)) {
    if (!_leftCondition) throw std::invalid_argument("leftCondition");
    if (!_rightCondition) throw std::invalid_argument("rightCondition");
}

bool ConditionOr::IsTrue() const {
    return _leftCondition->IsTrue() || _rightCondition->IsTrue();
}

std::int32_t ConditionOr::GetHashCode() const {
    // And over the same operands hashes identically; the type check in Equals keeps the two apart.
    // Hashes 3 and 5 give 1191 ^ 5 = 1186.
    return CombineHash(HashOf(_leftCondition.get()), HashOf(_rightCondition.get()));
}

ConditionOr& ConditionOr::_conditionOrTmp() {
    // True and False only satisfy the constructor's null checks until GetTmp replaces them.
    static ConditionOr probe(Condition::True(), Condition::False());
    return probe;
}

ConditionOr& ConditionOr::GetTmp(const ConditionPtr& leftCondition, const ConditionPtr& rightCondition) {
    ConditionOr& probe = _conditionOrTmp();
    // Points at the operand without sharing ownership, so the probe never extends its life.
    probe._leftCondition = ConditionPtr(ConditionPtr(), leftCondition.get());
    probe._rightCondition = ConditionPtr(ConditionPtr(), rightCondition.get());
    return probe;
}

}  // namespace Quillfen::Conditions
