#pragma once

#include <typeinfo>

#include "conditions/ICondition.h"

namespace Quillfen::Conditions {

// Shared equality of the value-like conditions: the same instance is equal, a different concrete
// class is not, anything else is decided by the class's own EqualsSame.
template <class Derived>
class ConditionBase : public ICondition {
public:
    bool Equals(const ICondition& other) const final {
        if (this == &other) return true;
        if (typeid(other) != typeid(*this)) return false;
        return static_cast<const Derived&>(*this).EqualsSame(static_cast<const Derived&>(other));
    }

    friend bool operator==(const Derived& left, const Derived& right) { return left.Equals(right); }
};

}  // namespace Quillfen::Conditions
