#pragma once

#include <string>
#include <string_view>

#include "conditions/Callback.h"
#include "conditions/ConditionBase.h"

namespace Quillfen::Conditions {

// Evaluates its condition once, reports the name and the result to the callback, returns the result.
class ConditionDebug final : public ConditionBase<ConditionDebug> {
public:
    // Throws std::invalid_argument("condition") for an absent condition. Without a callback the
    // instance uses its own default action, which logs "<name> - True/False".
    ConditionDebug(std::string name, ConditionPtr condition, DebugAction debugAction = {});
    // The default action is bound to this very instance, so it cannot be copied or moved.
    ConditionDebug(const ConditionDebug&) = delete;
    ConditionDebug& operator=(const ConditionDebug&) = delete;

    bool IsTrue() const override;
    std::int32_t GetHashCode() const override;

    // The class-wide lookup key. It refers to the name and condition without owning them.
    static ConditionDebug& GetTmp(const ConditionPtr& condition, std::string_view name,
                                  const DebugAction& debugAction);
    static void ClearTmp();

private:
    friend class ConditionBase<ConditionDebug>;
    bool EqualsSame(const ConditionDebug& other) const {
        return _name == other._name && AreEqual(_condition, other._condition) &&
               _debugAction == other._debugAction;
    }
    void DefaultDebugAction(std::string_view name, bool result) const;
    static ConditionDebug& _ConditionDebug();

    // Compared and hashed through _name, which views nameStorage_ except in the probe.
    std::string nameStorage_;
    std::string_view _name;
    ConditionPtr _condition;
    DebugAction _debugAction;
};

}  // namespace Quillfen::Conditions
