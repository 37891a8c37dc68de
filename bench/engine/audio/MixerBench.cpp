#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Synth.h"

namespace {

// One audio callback's worth (512 samples, about 12 ms) with the music and every voice busy, and
// effects asked for as fast as a busy frame asks: the audio thread must allocate nothing.
void BM_MixerBlock(benchmark::State& state) {
    using namespace Engine::Audio;
    SoundParams p;
    p.sustain = 2.f;
    std::vector<std::vector<float>> effects;
    for (int i = 0; i < Mixer::kMaxVoices + 2; ++i) {
        p.frequency = 200.f + 50.f * static_cast<float>(i);
        effects.push_back(Synthesize(p));
    }
    TuneParams tune;
    tune.notes = {"C4", "E4", "G4", "-"};
    std::vector<float> music = SynthesizeTune(tune);
    Mixer mixer;
    mixer.SetMusic(&music);
    std::vector<float> out(512);
    std::size_t allocations = 0, block = 0;
    for (auto _ : state) {
        mixer.Play(&effects[block++ % effects.size()]);
        const std::size_t before = AllocationCount();
        mixer.Mix(out.data(), static_cast<int>(out.size()));
        allocations += AllocationCount() - before;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["allocs_per_block"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 512);
}
BENCHMARK(BM_MixerBlock);

}  // namespace
