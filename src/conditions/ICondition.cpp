/*
 * Supplies identity hashing and the null-safe helpers that composite conditions use on their
 * operands.
 */
#include "conditions/ICondition.h"

#include "conditions/Hashing.h"

namespace Quillfen::Conditions {

std::int32_t ICondition::GetHashCode() const {
    return HashAddress(this);
}

bool AreEqual(const ICondition* left, const ICondition* right) {
    // Also covers two nulls, so the next check only meets one.
    if (left == right) return true;
    if (!left || !right) return false;
    return left->Equals(*right);
}

std::int32_t HashOf(const ICondition* condition) {
    return condition ? condition->GetHashCode() : 0;
}

}  // namespace Quillfen::Conditions
