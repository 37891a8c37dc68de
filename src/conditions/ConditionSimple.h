#pragma once

#include "conditions/Callback.h"
#include "conditions/ConditionBase.h"

namespace Quillfen::Conditions {

// A caller function as a condition. Equal when the functions are equal (same function, same object).
class ConditionSimple final : public ConditionBase<ConditionSimple> {
public:
    // Throws std::invalid_argument("func") for an empty function.
    explicit ConditionSimple(ConditionFunc func);

    bool IsTrue() const override;
    // The bound call of a member-function condition, copied out for callers that keep it inline.
    bool MemberCall(void*& object, ConditionFunc::Thunk& call,
                    unsigned char (&member)[ConditionFunc::MemberSize]) const noexcept {
        return _func.MemberCall(object, call, member);
    }
    std::int32_t GetHashCode() const override;

    // The class-wide lookup key, its operands overwritten in place; never handed out or cached.
    static ConditionSimple& GetTmp(const ConditionFunc& func);
    // Drops what the probe holds so it keeps no caller closure alive between requests.
    static void ClearTmp();

private:
    friend class ConditionBase<ConditionSimple>;
    bool EqualsSame(const ConditionSimple& other) const { return _func == other._func; }
    static ConditionSimple& ConditionSimpleTmp();

    ConditionFunc _func;
};

}  // namespace Quillfen::Conditions
