#pragma once

#include "conditions/ConditionBase.h"

namespace Quillfen::Conditions {

// Left first; a false left operand decides without evaluating the right one.
// Operand order matters for equality: And(a, b) and And(b, a) are different conditions.
class ConditionAnd final : public ConditionBase<ConditionAnd> {
public:
    // Throws std::invalid_argument naming "leftCondition", then "rightCondition".
    ConditionAnd(ConditionPtr leftCondition, ConditionPtr rightCondition);

    bool IsTrue() const override;
    std::int32_t GetHashCode() const override;

    // The class-wide lookup key. It refers to the operands without owning them.
    static ConditionAnd& GetTmp(const ConditionPtr& leftCondition, const ConditionPtr& rightCondition);

private:
    friend class ConditionBase<ConditionAnd>;
    bool EqualsSame(const ConditionAnd& other) const {
        return AreEqual(_leftCondition, other._leftCondition) &&
               AreEqual(_rightCondition, other._rightCondition);
    }
    static ConditionAnd& ConditionAndTmp();

    ConditionPtr _leftCondition;
    ConditionPtr _rightCondition;
};

}  // namespace Quillfen::Conditions
