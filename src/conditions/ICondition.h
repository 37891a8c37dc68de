#pragma once

#include <cstdint>
#include <memory>

namespace Quillfen::Conditions {

// A boolean guard. Conditions are shared, immutable values handed out by the Condition factory.
class ICondition {
public:
    virtual ~ICondition() = default;

    virtual bool IsTrue() const = 0;

    // The identity the factory's cache de-duplicates on. The defaults are identity, which suits
    // conditions that exist once; value-like conditions compare their operands.
    virtual bool Equals(const ICondition& other) const { return this == &other; }
    virtual std::int32_t GetHashCode() const;
};

using ConditionPtr = std::shared_ptr<ICondition>;

// Null-safe equality: two absent conditions are equal, one absent condition is unequal.
bool AreEqual(const ICondition* left, const ICondition* right);
inline bool AreEqual(const ConditionPtr& left, const ConditionPtr& right) {
    return AreEqual(left.get(), right.get());
}

// The hash of a condition, 0 for an absent one.
std::int32_t HashOf(const ICondition* condition);

}  // namespace Quillfen::Conditions
