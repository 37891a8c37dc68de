/*
 * Turns a caller's function into a condition whose equality and hash come from the callback
 * itself.
 */
#include "conditions/ConditionSimple.h"

#include <stdexcept>
#include <utility>

namespace Quillfen::Conditions {
namespace {
// Placeholder for an idle probe, because the constructor refuses an empty function.
bool AlwaysTrue() {
    return true;
}
}  // namespace

ConditionSimple::ConditionSimple(ConditionFunc func) : _func(std::move(func)) {
    if (!_func) throw std::invalid_argument("func");
}

bool ConditionSimple::IsTrue() const {
    return _func();
}

std::int32_t ConditionSimple::GetHashCode() const {
    return _func.Hash();
}

ConditionSimple& ConditionSimple::ConditionSimpleTmp() {
    static ConditionSimple probe(&AlwaysTrue);
    return probe;
}

ConditionSimple& ConditionSimple::GetTmp(const ConditionFunc& func) {
    ConditionSimple& probe = ConditionSimpleTmp();
    // This copy shares ownership of a capturing closure until ClearTmp replaces it.
    probe._func = func;
    return probe;
}

void ConditionSimple::ClearTmp() {
    ConditionSimpleTmp()._func = &AlwaysTrue;
}

}  // namespace Quillfen::Conditions
