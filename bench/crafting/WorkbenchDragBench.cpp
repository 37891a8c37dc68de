#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "crafting/UIToolCraftScreen.h"
#include "data/ConfigLoader.h"
#include "data/InventoryController.h"
#include "data/PlayerDataController.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Screen.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIModule.h"

namespace {

// One finger drag of the wood from the resource row onto the open tool workbench and its drop,
// frame by frame as a person does it: the copy made at the start, the preview on entering, the
// placed item and the verdict. What one gesture costs, copies of live items included.
void BM_WorkbenchDragAndDrop(benchmark::State& state) {
    Engine::LogCapture quiet;
    Engine::MemoryPrefs prefs;
    Engine::World world(3);
    Engine::Assets& assets = world.Module<Engine::Assets>();
    assets.SetRoot(BLOCKSTEAD_ASSETS_DIR);
    std::string error;
    std::unique_ptr<Game::Configs::ConfigSet> configs = Game::Configs::ConfigLoader::Load(assets, error);
    if (!configs) throw std::runtime_error(error);
    configs->RegisterRecordNames();
    Game::Infrastructure::PlayerDataController data(prefs, configs->inventory());
    Game::Scripts::InventoryController inventory(data);
    world.ProjectContainer().BindInstance<Game::Scripts::IInventoryController>(inventory);
    world.ProjectContainer().BindInstance<const Game::Configs::InventoryConfig>(configs->inventory());
    inventory.Initialize();
    Engine::Screen::Of(world).SetSize(720, 1280);
    Engine::Scene& scene = world.CreateScene("Main");
    world.SetActiveScene(scene);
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
