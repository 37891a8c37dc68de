// Its own program, blockstead_window_bench: the real window loop under SDL's offscreen driver.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppMain.h"
#include "engine/core/Log.h"

namespace {

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct RunCost {
    double cpu = 0, wall = 0;
};

RunCost RunWindow(const std::string& scene, const std::string& size, const std::string& dataDir, int frames) {
    std::vector<std::string> args{"--frames", std::to_string(frames), "--data-dir", dataDir, "--size", size};
    if (!scene.empty()) args.insert(args.end(), {"--scene", scene});
    const double c0 = ProcessCpuSeconds();
    const auto w0 = std::chrono::steady_clock::now();
    if (App::RunApp(args) != 0) return {-1, -1};
    return {ProcessCpuSeconds() - c0,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count()};
}

// CPU the window spends per frame while it holds its frame rate (60 fps: 16.7 ms a frame): a paced
// loop sleeps what is left of each frame instead of spinning. Start-up (scene load, window) is taken
// out by running twice, short and long, and counting only the difference. The CPU counted is the
// whole process's, the GL driver's threads included.
void BM_WindowCpuPerFrame(benchmark::State& state, std::string scene, std::string size) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string pattern =
        (std::filesystem::temp_directory_path() / "blockstead-window-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const int shortRun = 30, longRun = 30 + static_cast<int>(state.range(0));
    Engine::Log::SetSink([](Engine::LogLevel, std::string_view) {});
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const RunCost a = RunWindow(scene, size, pattern, shortRun);
        const RunCost b = RunWindow(scene, size, pattern, longRun);
        if (a.cpu < 0 || b.cpu < 0) {
            state.SkipWithError("the window did not run");
            break;
        }
        cpu += b.cpu - a.cpu;
        wall += b.wall - a.wall;
    }
    Engine::Log::SetSink({});
    std::filesystem::remove_all(pattern);
    const double frames = static_cast<double>(state.iterations()) * static_cast<double>(state.range(0));
    state.counters["cpu_ms_per_frame"] = cpu / frames * 1e3;
    state.counters["wall_ms_per_frame"] = wall / frames * 1e3;
    state.counters["cores_busy"] = wall > 0 ? cpu / wall : 0;
}

// At the phone's size a software GL driver (llvmpipe) spends most of a frame drawing; the small
// window shows what the loop itself costs once drawing is cheap.
BENCHMARK_CAPTURE(BM_WindowCpuPerFrame, demo_720x1280, std::string("demo"), std::string("720x1280"))
    ->Arg(120)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_WindowCpuPerFrame, game_720x1280, std::string(), std::string("720x1280"))
    ->Arg(120)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_WindowCpuPerFrame, game_180x320, std::string(), std::string("180x320"))
    ->Arg(120)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
