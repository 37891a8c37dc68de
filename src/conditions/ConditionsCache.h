#pragma once

#include <cstddef>
#include <unordered_map>

#include "conditions/ICondition.h"

namespace Quillfen::Conditions {

// Every condition the factory has handed out, keyed by its own value so that an equal probe finds it.
class ConditionsCache {
public:
    // True and the stored instance equal to the probe, or false and an empty result. Allocates nothing.
    bool TryGet(const ICondition& tmpForCompare, ConditionPtr& result) const;
    // Stores the condition under itself.
    void Add(ConditionPtr condition);
    void Reset();
    std::size_t Count() const { return _dictionary.size(); }

private:
    struct KeyHash {
        std::size_t operator()(const ICondition* condition) const {
            return static_cast<std::size_t>(static_cast<std::uint32_t>(condition->GetHashCode()));
        }
    };
    struct KeyEqual {
        bool operator()(const ICondition* left, const ICondition* right) const {
            return left->Equals(*right);
        }
    };

    // The key points into the value, so key and value are always the same instance.
    std::unordered_map<const ICondition*, ConditionPtr, KeyHash, KeyEqual> _dictionary;
};

}  // namespace Quillfen::Conditions
