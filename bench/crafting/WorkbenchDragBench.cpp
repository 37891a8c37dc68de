#include <benchmark/benchmark.h>

#include <stdexcept>

#include "crafting/UIToolCraftScreen.h"
#include "data/InventoryConfig.h"
#include "engine/core/Log.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIModule.h"
#include "support/InventoryWorld.h"

namespace {

// One finger drag of the wood from the resource row onto the open tool workbench and its drop,
// frame by frame as a person does it: the copy made at the start, the preview on entering, the
// placed item and the verdict. What one gesture costs, copies of live items included.
void BM_WorkbenchDragAndDrop(benchmark::State& state) {
    Engine::LogCapture quiet;
    Bench::InventoryWorld level(3, "Main");
    Engine::World& world = level.world;
    Engine::Assets& assets = level.assets;
    world.ProjectContainer().BindInstance<const Game::Configs::InventoryConfig>(level.configs->inventory());
    Engine::Screen::Of(world).SetSize(720, 1280);
    Engine::Scene& scene = level.scene;
    Engine::GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Engine::RectTransform>();
    canvas.AddComponent<Engine::Canvas>();
    Engine::GameObject* screenObject =
        Engine::Instantiate(world, assets.PrefabByName("ui/UIToolCraftScreen"), &canvas.transform());
    if (!screenObject) throw std::runtime_error("no workbench template");
    auto* screen = screenObject->GetComponent<Game::UI::UIToolCraftScreen>();
    world.Tick(1.f / 60.f);
    screen->OpenScreen();
    for (int i = 0; i < 30; ++i) world.Tick(1.f / 60.f);

    auto& ui = world.Module<Engine::UIModule>();
    auto centre = [&](const char* path) {
        return Engine::RectTransform::FrameOf(*screenObject->Find(path), ui).ScreenRect().center();
    };
    auto& events = world.Module<Engine::EventSystem>();
    auto drag = [&](Engine::Vector2 a, Engine::Vector2 b) {
        events.PointerDown(0, a);
        world.Tick(1.f / 60.f);
        for (int i = 1; i <= 12; ++i) {
            events.PointerMove(0, a + (b - a) * (static_cast<float>(i) / 12.f));
            world.Tick(1.f / 60.f);
        }
        events.PointerUp(0, b);
        world.Tick(1.f / 60.f);
    };
    const Engine::Vector2 axe = centre("Panel/Templates/Axe"), wood = centre("Panel/Resources/Resource 0"),
                          bench = centre("Panel/Workbench");
    drag(axe, bench);
    for (auto _ : state) drag(wood, bench);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WorkbenchDragAndDrop)->Unit(benchmark::kMicrosecond);

}  // namespace
