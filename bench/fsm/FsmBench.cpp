#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "conditions/Condition.h"
#include "conditions/ConditionsCache.h"
#include "fsm/FSM.h"
#include "fsm/StateSimple.h"

namespace {

using Quillfen::Conditions::Condition;
using Quillfen::Conditions::ConditionPtr;
using Quillfen::Conditions::DebugAction;
using Quillfen::Fsm::FSM;
using Quillfen::Fsm::State;

struct Guard {
    bool value = false;
    bool Check() { return value; }
};

void ReportAllocations(benchmark::State& state, std::size_t allocations, const char* name) {
    state.counters[name] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// Repeated requests over a cache that already holds range(0) guards of other objects, as after
// many characters have built their machines. Each must find its instance and allocate nothing.
void BM_ConditionGetRepeated(benchmark::State& state) {
    Condition::ResetCache();
    std::vector<Guard> guards(static_cast<std::size_t>(state.range(0)));
    for (Guard& g : guards) Condition::Get(&g, &Guard::Check);
    Guard& target = guards[guards.size() / 2];

    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = AllocationCount();
        ConditionPtr c = Condition::Get(&target, &Guard::Check);
        allocations += AllocationCount() - before;
        benchmark::DoNotOptimize(c);
    }
    ReportAllocations(state, allocations, "allocs_per_request");
    state.counters["cache_entries"] = static_cast<double>(Condition::Cache().Count());
}
BENCHMARK(BM_ConditionGetRepeated)->Arg(1)->Arg(1000);

// For contrast: a first request builds one condition (one shared allocation) plus a cache node and,
// now and then, a larger bucket table.
void BM_ConditionGetFirst(benchmark::State& state) {
    Condition::ResetCache();
    std::vector<Guard> guards(static_cast<std::size_t>(state.max_iterations));
    std::size_t next = 0;
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = AllocationCount();
        ConditionPtr c = Condition::Get(&guards[next++], &Guard::Check);
        allocations += AllocationCount() - before;
        benchmark::DoNotOptimize(c);
    }
    ReportAllocations(state, allocations, "allocs_per_request");
    Condition::ResetCache();
}
BENCHMARK(BM_ConditionGetFirst)->Iterations(100000);

void BM_ConditionAndRepeated(benchmark::State& state) {
    Condition::ResetCache();
    std::vector<Guard> guards(static_cast<std::size_t>(state.range(0)));
    std::vector<ConditionPtr> leaves;
    for (Guard& g : guards) leaves.push_back(Condition::Get(&g, &Guard::Check));
    for (std::size_t i = 1; i < leaves.size(); ++i) Condition::And(leaves[i - 1], leaves[i]);
    const ConditionPtr& left = leaves.front();
    const ConditionPtr& right = leaves.back();
    Condition::And(left, Condition::Not(right));

    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = AllocationCount();
        // The shape game code builds: a leaf, its negation and their conjunction.
        ConditionPtr c = Condition::And(left, Condition::Not(right));
        allocations += AllocationCount() - before;
        benchmark::DoNotOptimize(c);
    }
    ReportAllocations(state, allocations, "allocs_per_request");
    state.counters["cache_entries"] = static_cast<double>(Condition::Cache().Count());
}
BENCHMARK(BM_ConditionAndRepeated)->Arg(2)->Arg(1000);

void BM_ConditionDebugRepeated(benchmark::State& state) {
    Condition::ResetCache();
    const DebugAction report = [](std::string_view, bool) {};
    Guard guard;
    const ConditionPtr inner = Condition::Get(&guard, &Guard::Check);
    // Longer than any small-string buffer, so a copied name would show up as an allocation.
    constexpr std::string_view name = "helper is close enough to the nearest tree";
    Condition::Debug(inner, name, report);

    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = AllocationCount();
        ConditionPtr c = Condition::Debug(inner, name, report);
        allocations += AllocationCount() - before;
        benchmark::DoNotOptimize(c);
    }
    ReportAllocations(state, allocations, "allocs_per_request");
}
BENCHMARK(BM_ConditionDebugRepeated);

// One step of a two-state machine, Idle and Run, each with one guarded transition to the other.
// range(0) == 0: the guards stay false (the common frame); 1: every step switches state.
void BM_FsmUpdateTwoStates(benchmark::State& state) {
    Guard guard;
    guard.value = state.range(0) != 0;
    int work = 0;
    FSM fsm;
    auto idle = State::Simple(
        "idle", nullptr, [&work] { ++work; }, nullptr);
    auto run = State::Simple(
        "run", nullptr, [&work] { ++work; }, nullptr);
    fsm.StatesCollection.Add(idle, true).Add(run);
    fsm.StatesCollection.Transitions.From(idle).To(run).Set(&guard, &Guard::Check);
    fsm.StatesCollection.Transitions.From(run).To(idle).Set(&guard, &Guard::Check);
    int changes = 0;
    fsm.OnStateChange().Add([&changes](State*, State*) { ++changes; });
    fsm.Initialize();
    fsm.Update();

    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = AllocationCount();
        benchmark::DoNotOptimize(fsm.Update());
        allocations += AllocationCount() - before;
    }
    benchmark::DoNotOptimize(work);
    benchmark::DoNotOptimize(changes);
    ReportAllocations(state, allocations, "allocs_per_update");
}
BENCHMARK(BM_FsmUpdateTwoStates)->ArgName("switching")->Arg(0)->Arg(1);

}  // namespace
