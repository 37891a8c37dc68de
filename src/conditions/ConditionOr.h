#pragma once

#include "conditions/ConditionBase.h"

namespace Quillfen::Conditions {

// Left first; a true left operand decides without evaluating the right one.
// Operand order matters for equality: Or(a, b) and Or(b, a) are different conditions.
class ConditionOr final : public ConditionBase<ConditionOr> {
public:
    // Throws std::invalid_argument naming "leftCondition", then "rightCondition".
    ConditionOr(ConditionPtr leftCondition, ConditionPtr rightCondition);

    bool IsTrue() const override;
    std::int32_t GetHashCode() const override;

    // The class-wide lookup key. It refers to the operands without owning them.
    static ConditionOr& GetTmp(const ConditionPtr& leftCondition, const ConditionPtr& rightCondition);

private:
    friend class ConditionBase<ConditionOr>;
    bool EqualsSame(const ConditionOr& other) const {
        return AreEqual(_leftCondition, other._leftCondition) &&
               AreEqual(_rightCondition, other._rightCondition);
    }
    static ConditionOr& _conditionOrTmp();

    ConditionPtr _leftCondition;
    ConditionPtr _rightCondition;
};

}  // namespace Quillfen::Conditions
