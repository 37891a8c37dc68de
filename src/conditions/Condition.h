#pragma once

#include <string_view>
#include <type_traits>

#include "conditions/Callback.h"
#include "conditions/ICondition.h"

namespace Quillfen::Conditions {

class ConditionsCache;

// The one way to obtain conditions. Equal requests return the same shared instance; a repeated
// request allocates nothing. Main thread only: the probes and the cache are unsynchronised.
class Condition {
public:
    Condition() = delete;

    static ConditionPtr True();
    static ConditionPtr False();

    // Throws std::invalid_argument("func") for an empty function.
    static ConditionPtr Get(const ConditionFunc& func);
    template <class T, class C>
    requires std::is_base_of_v<C, std::remove_const_t<T>>
    static ConditionPtr Get(T* object, bool (C::*method)()) { return Get(ConditionFunc(object, method)); }
    template <class T, class C>
    requires std::is_base_of_v<C, std::remove_const_t<T>>
    static ConditionPtr Get(T* object, bool (C::*method)() const) {
        return Get(ConditionFunc(static_cast<const T*>(object), method));
    }

    // Throw std::invalid_argument naming "condition", "leftCondition" or "rightCondition".
    static ConditionPtr Not(const ConditionPtr& condition);
    static ConditionPtr Or(const ConditionPtr& leftCondition, const ConditionPtr& rightCondition);
    static ConditionPtr And(const ConditionPtr& leftCondition, const ConditionPtr& rightCondition);
    // Without a callback the condition logs "<name> - True/False" on every evaluation. Such a request
    // never matches an earlier one, because the stored instance holds its own default action.
    static ConditionPtr Debug(const ConditionPtr& condition, std::string_view name,
                              const DebugAction& debugAction = {});

    static void ResetCache();
    // Read-only view of the cache, for diagnostics.
    static const ConditionsCache& Cache();

private:
    class ConditionTrue;
    class ConditionFalse;
    struct StaticData;
    static StaticData& Data();
};

}  // namespace Quillfen::Conditions
