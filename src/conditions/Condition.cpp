/*
 * Hands out shared conditions so that equal requests get the same instance. Get, Not, Or, And and
 * Debug each fill a class-wide probe with the request, look it up in the cache and build a new
 * condition only when nothing equal is stored. True and False skip the cache and come straight
 * from the static data that all these methods share.
 */
#include "conditions/Condition.h"

#include <memory>

#include "conditions/ConditionAnd.h"
#include "conditions/ConditionDebug.h"
#include "conditions/ConditionNot.h"
#include "conditions/ConditionOr.h"
#include "conditions/ConditionSimple.h"
#include "conditions/ConditionsCache.h"

namespace Quillfen::Conditions {

class Condition::ConditionTrue final : public ICondition {
public:
    bool IsTrue() const override { return true; }
};

class Condition::ConditionFalse final : public ICondition {
public:
    bool IsTrue() const override { return false; }
};

// Created together on first use, in this order; they live until the process ends.
struct Condition::StaticData {
    // These two keep the default identity equality, so conditions built on them match only because
    // a single instance of each exists.
    ConditionPtr _conditionTrue = std::make_shared<ConditionTrue>();
    ConditionPtr _conditionFalse = std::make_shared<ConditionFalse>();
    ConditionsCache Cache;
};

Condition::StaticData& Condition::Data() {
    static StaticData data;
    return data;
}

namespace {

// Probe, look up, and only on a miss build (the constructor checks its operands) and store.
template <class Probe, class Make>
ConditionPtr FindOrAdd(ConditionsCache& cache, Probe&& probe, Make&& make) {
    ConditionPtr found;
    // The probe is only a key for this lookup and the next request of its class overwrites it, so
    // it must not be stored. A null operand or empty function equals nothing stored and therefore
    // reaches the constructor, which throws before anything is added.
    const bool hit = cache.TryGet(probe(), found);
    if (hit) return found;
    ConditionPtr made = make();
    cache.Add(made);
    return made;
}

}  // namespace

ConditionPtr Condition::True() {
    return Data()._conditionTrue;
}
ConditionPtr Condition::False() {
    return Data()._conditionFalse;
}

ConditionPtr Condition::Get(const ConditionFunc& func) {
    // Clears on return and on a throw alike, once the lookup is over, because the probe holds its
    // own copy of the function.
    struct ClearProbe {
        ~ClearProbe() { ConditionSimple::ClearTmp(); }
    } clear;
    return FindOrAdd(
        Data().Cache, [&]() -> ICondition& { return ConditionSimple::GetTmp(func); },
        [&] { return std::make_shared<ConditionSimple>(func); });
}

ConditionPtr Condition::Not(const ConditionPtr& condition) {
    return FindOrAdd(
        Data().Cache, [&]() -> ICondition& { return ConditionNot::GetTmp(condition); },
        [&] { return std::make_shared<ConditionNot>(condition); });
}

ConditionPtr Condition::Or(const ConditionPtr& leftCondition, const ConditionPtr& rightCondition) {
    return FindOrAdd(
        Data().Cache, [&]() -> ICondition& { return ConditionOr::GetTmp(leftCondition, rightCondition); },
        [&] { return std::make_shared<ConditionOr>(leftCondition, rightCondition); });
}

ConditionPtr Condition::And(const ConditionPtr& leftCondition, const ConditionPtr& rightCondition) {
    return FindOrAdd(
        Data().Cache, [&]() -> ICondition& { return ConditionAnd::GetTmp(leftCondition, rightCondition); },
        [&] { return std::make_shared<ConditionAnd>(leftCondition, rightCondition); });
}

ConditionPtr Condition::Debug(const ConditionPtr& condition, std::string_view name,
                              const DebugAction& debugAction) {
    struct ClearProbe {
        ~ClearProbe() { ConditionDebug::ClearTmp(); }
    } clear;
    // The new instance copies the name, so it does not depend on the caller's text afterwards.
    return FindOrAdd(
        Data().Cache, [&]() -> ICondition& { return ConditionDebug::GetTmp(condition, name, debugAction); },
        [&] { return std::make_shared<ConditionDebug>(std::string(name), condition, debugAction); });
}

void Condition::ResetCache() {
    // Conditions still held elsewhere survive, but a later equal request builds a separate
    // instance.
    Data().Cache.Reset();
}

const ConditionsCache& Condition::Cache() {
    return Data().Cache;
}

}  // namespace Quillfen::Conditions
