/*
 * Looks conditions up by value through their own hash and equality.
 */
#include "conditions/ConditionsCache.h"

#include <utility>

namespace Quillfen::Conditions {

bool ConditionsCache::TryGet(const ICondition& tmpForCompare, ConditionPtr& result) const {
    const auto found = _dictionary.find(&tmpForCompare);
    if (found == _dictionary.end()) {
        result.reset();
        return false;
    }
    result = found->second;
    return true;
}

void ConditionsCache::Add(ConditionPtr condition) {
    // Read the pointer before the move empties the parameter.
    const ICondition* key = condition.get();
    // If an equal key is already present, emplace keeps the old entry.
    _dictionary.emplace(key, std::move(condition));
}

void ConditionsCache::Reset() {
    _dictionary.clear();
}

}  // namespace Quillfen::Conditions
