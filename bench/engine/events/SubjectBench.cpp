#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "engine/events/Subject.h"

namespace {

// One event delivered to many subscribers; delivery must allocate nothing.
void BM_SubjectOnNext(benchmark::State& state) {
    Engine::Subject<int> subject;
    const int count = static_cast<int>(state.range(0));
    long long sum = 0;
    for (int i = 0; i < count; ++i) subject.Subscribe([&sum](const int& v) { sum += v; });

    std::size_t allocations = 0;
    for (auto _ : state) {
        std::size_t before = AllocationCount();
        subject.OnNext(1);
        allocations += AllocationCount() - before;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["allocs_per_event"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["subscribers"] = count;
}
BENCHMARK(BM_SubjectOnNext)->Arg(10000);

// The same through a filter and with a payload-less stream, the shapes game code uses most.
void BM_SubjectWhereUnit(benchmark::State& state) {
    Engine::Subject<Engine::Unit> subject;
    const int count = static_cast<int>(state.range(0));
    long long calls = 0;
    for (int i = 0; i < count; ++i) {
        subject.Where([i](const Engine::Unit&) { return i % 2 == 0; }).Subscribe([&calls] { ++calls; });
    }

    std::size_t allocations = 0;
    for (auto _ : state) {
        std::size_t before = AllocationCount();
        subject.OnNext();
        allocations += AllocationCount() - before;
    }
    benchmark::DoNotOptimize(calls);
    state.counters["allocs_per_event"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SubjectWhereUnit)->Arg(10000);

// Subscribing and disposing again each iteration: the slot list must not grow without bound.
void BM_SubscribeDispose(benchmark::State& state) {
    Engine::Subject<int> subject;
    for (int i = 0; i < 1000; ++i) subject.Subscribe([](const int&) {});
    for (auto _ : state) {
        Engine::Subscription s = subject.Subscribe([](const int&) {});
        s.Dispose();
    }
    state.counters["observers"] = static_cast<double>(subject.ObserverCount());
}
BENCHMARK(BM_SubscribeDispose);

}  // namespace
