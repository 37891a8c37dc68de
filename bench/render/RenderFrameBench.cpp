// Its own program, blockstead_render_bench: it needs a GL context.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

#include "AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/GraphicsRegistry.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RigRenderer.h"
#include "engine/input/Screen.h"
#include "render/Framebuffer.h"
#include "render/Gl.h"
#include "render/RenderWindow.h"
#include "render/Renderer.h"

namespace {

using Engine::Vector3;

// Measures what one frame of a generated level costs in time and heap allocations, drawn into a
// 720 x 1280 framebuffer. Each run opens the window first, then readies the renderer and the
// target, fills a world from the two benchmark arguments (props and rigs) and draws a few untimed
// frames. Every timed frame then poses the rigs, renders and waits for the GPU, and the totals
// become per-frame counters.
constexpr int kWidth = 720, kHeight = 1280;

// A level-sized patch: ground, 500 props of every mesh kind and 20 walking rigs, seen by the
// game's camera.
void BuildLevel(Engine::World& world, int objects, int rigs) {
    Engine::Scene& scene = world.CreateScene("Bench");
    Engine::Screen::Of(world).SetSize(kWidth, kHeight);
    auto& cam = scene.CreateObject("Camera").AddComponent<Engine::Camera>();
    cam.fieldOfView = 45;
    cam.transform().SetPosition({0, 30, -30});
    cam.transform().SetEulerAngles({48, 0, 0});
    scene.CreateObject("Sun").AddComponent<Engine::Light>().transform().SetEulerAngles({50, -30, 0});
    auto& ground = scene.CreateObject("Ground").AddComponent<Engine::MeshRenderer>();
    ground.size = {60, 1, 60};
    // A slab 1 high centred at -0.5 has its top at y = 0, the height the rigs are placed at.
    ground.center = {0, -0.5f, 0};
    ground.material.texture = "GrassSide";
    ground.material.topTexture = "Grass";
    ground.material.tiling = {30, 30};
    ground.receiveShadows = true;
    const char* meshes[] = {"box", "box", "box", "cylinder", "cone", "sphere", "wedge", "pyramid"};
    const char* textures[] = {"Planks", "Stone", "Leaves", "Log", "", "", "Roof", "OreGold"};
    for (int i = 0; i < objects; ++i) {
        auto& r = scene.CreateObject("Prop " + std::to_string(i)).AddComponent<Engine::MeshRenderer>();
        r.mesh = meshes[i % 8];
        r.material.texture = textures[i % 8];
        r.material.color = {0.6f + 0.4f * static_cast<float>(i % 3) / 2, 0.8f, 0.7f, 1};
        // 16 columns and 32 rows, all in view.
        float x = static_cast<float>(i % 16) - 7.5f, z = static_cast<float>(i / 16) - 10;
        r.transform().SetPosition({x * 0.8f, 0.5f, z * 0.95f});
        // 37 shares no factor with 360, so no angle repeats within 360 props: prop 10 turns to 370
        // % 360 = 10 degrees.
        r.transform().SetEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
        r.size = {0.8f, 0.6f + 0.1f * static_cast<float>(i % 5), 0.8f};
    }
    for (int i = 0; i < rigs; ++i) {
        Engine::GameObject& o = scene.CreateObject("Rig " + std::to_string(i));
        Engine::RigRenderer::BuildHumanoid(o, i % 2 ? "SkinZombie" : "SkinPlayer");
        // Five rigs to a row, x from -4 to 4; 20 rigs fill four rows at z = -6, -2, 2 and 6.
        o.transform().SetPosition({static_cast<float>(i % 5) * 2 - 4, 0, static_cast<float>(i / 5) * 4 - 6});
    }
}

void BM_RenderFrame(benchmark::State& state) {
    // The last argument, 0, keeps a driver already set in the environment; it has to come before
    // the window opens.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Declared before the renderer and the target, so it is destroyed after them and their GL
    // objects go while the context still exists.
    Render::RenderWindow window;
    const auto o = Render::RenderWindow::Options::ContextOnly();
    std::string error;
    Render::Renderer renderer;
    Render::Framebuffer target;
    if (!window.Open(o, error) || !renderer.Init(error) || !target.Create(kWidth, kHeight, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Engine::World world(1);
    BuildLevel(world, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    auto& visuals = Engine::GraphicsRegistry::Of(world);
    target.Bind();
    // Warm up: every texture in the atlas, every buffer at its size.
    for (int i = 0; i < 3; ++i) renderer.RenderFrame(world, kWidth, kHeight);
    // Drains the warm-up's GPU work, which the first timed frame would otherwise wait for and
    // count.
    glFinish();

    double seconds = 0;
    int frames = 0;
    float t = 0;
    // Counted from after the warm-up, so first-use growth stays out; posing the rigs is included.
    const std::size_t allocationsBefore = AllocationCount();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        t += 1.f / 60.f;
        // The rigs walk in place so their bones move every frame, as in play.
        for (Engine::RigRenderer* rig : visuals.rigs()) rig->ApplyPose({1, t * 10, std::fmod(t, 1.f), 0.5f});
        renderer.RenderFrame(world, kWidth, kHeight);
        glFinish();  // the swap does not wait for the GPU: time the work, not its submission
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++frames;
    }
    const std::size_t allocations = AllocationCount() - allocationsBefore;
    const auto& stats = renderer.stats();
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0;
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["instances"] = stats.instances;
    state.counters["culled"] = stats.culled;
    state.counters["frame_ms"] = frames ? seconds / frames * 1e3 : 0;
    // Share of a 60 fps frame used: 8.35 ms gives about 0.5, and above 1 the frame misses the
    // rate.
    state.counters["of_16.7ms"] = frames ? seconds / frames / (1.0 / 60.0) : 0;
    Render::Framebuffer::BindDefault();
}
// The 0, 0 run draws the ground alone, a baseline for the full level. Wall time decides the
// iteration count, since waiting in glFinish may use little CPU time.
BENCHMARK(BM_RenderFrame)
    ->Args({0, 0})
    ->Args({500, 20})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
