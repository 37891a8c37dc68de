#pragma once

#include "conditions/ConditionBase.h"

namespace Quillfen::Conditions {

class ConditionNot final : public ConditionBase<ConditionNot> {
public:
    // Throws std::invalid_argument("condition") for an absent operand.
    explicit ConditionNot(ConditionPtr condition);

    bool IsTrue() const override;
    std::int32_t GetHashCode() const override;

    // The class-wide lookup key. It refers to the operand without owning it.
    static ConditionNot& GetTmp(const ConditionPtr& condition);

private:
    friend class ConditionBase<ConditionNot>;
    bool EqualsSame(const ConditionNot& other) const { return AreEqual(_condition, other._condition); }
    static ConditionNot& _conditionNot();

    ConditionPtr _condition;
};

}  // namespace Quillfen::Conditions
