#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/HeadlessInput.h"
#include "app/HeadlessScript.h"
#include "characters/PlayerController.h"
#include "crafting/UIArmorCraftScreen.h"
#include "data/ConfigSet.h"
#include "data/IInventoryController.h"
#include "data/InventoryConfig.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/input/Screen.h"
#include "engine/prefs/SqlitePrefs.h"
#include "world/ClassBuilding.h"

namespace {

namespace fs = std::filesystem;
using Game::Scripts::Character::PlayerController;

// The real first level on a save whose forge is built: the player walks onto the forge's pad with
// the stick, crafts a helmet on the armour workbench the forge opens, and walks off again.
class ForgeScenarioTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("blockstead-forge-" + std::to_string(::getpid()));
    App::GameApp app;
    PlayerController* player = nullptr;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        App::AppOptions options;
        options.headless = true;
        options.dataDir = dir;
        std::string error;
        Engine::LogCapture quiet;  // a fresh save's default-items warnings
        ASSERT_TRUE(app.Start(options, error)) << error;
        app.prefs().SetInt("0Blacksmith", 1);
        Engine::Screen::Of(app.world()).SetSize(options.width, options.height);
        for (int i = 0; i < 10 && !player; ++i) {
            app.Tick(1.f / 60.f);
            if (Engine::Scene* level = app.world().activeScene())
                player = level->FindObjectOfType<PlayerController>();
        }
        ASSERT_NE(player, nullptr);
    }
    void TearDown() override { fs::remove_all(dir); }

    Engine::Container& Main() { return *app.world().GetSceneByName("main")->container(); }
    Engine::Vector3 Where() { return player->transform().position(); }
    float Alpha(Game::UI::UIScreen& s) { return s.cg ? s.cg->alpha() : -1.f; }

    void Play(const std::string& script) {
        std::string error;
        auto commands = App::ParseScript(script, 60, error);
        ASSERT_TRUE(commands) << error;
        App::ScriptPlayer steps(std::move(*commands));
        App::HeadlessInput input(app);
        while (!steps.Done()) {
            ASSERT_TRUE(steps.Step(input, error)) << error;
            app.Tick(1.f / 60.f);
        }
    }
    // Steers with the stick, as a player would, until standing at the point.
    float WalkTo(Engine::Vector3 target) {
        App::HeadlessInput input(app);
        float distance = 0;
        for (int frame = 0; frame < 60 * 20; ++frame) {
            const Engine::Vector3 d = target - Where();
            distance = std::sqrt(d.x * d.x + d.z * d.z);
            if (distance < 0.3f) break;
            input.SetJoystick({d.x / distance, d.z / distance});
            app.Tick(1.f / 60.f);
        }
        input.SetJoystick({});
        app.Tick(1.f / 60.f);
        return distance;
    }
};

TEST_F(ForgeScenarioTest, TheBuiltForgeOpensTheArmourWorkbenchWhereTheHelmetIsCraftedAndClosesItOnLeaving) {
    auto& inventory = *Main().Resolve<Game::Scripts::IInventoryController>();
    auto* bench = Main().Resolve<Game::UI::UIArmorCraftScreen>();
    ASSERT_NE(bench, nullptr) << "the main scene's armour workbench is bound";
    const Game::Scripts::InteractiveObjects::CraftResource* iron = nullptr;
    for (const auto* r : app.configs().inventory().craftResources)
        if (r->name == "Iron") iron = r;
    ASSERT_NE(iron, nullptr);
    for (int i = 0; i < 5; ++i) inventory.AddItem(iron);

    auto* forge = player->scene().FindObjectOfType<Game::Scripts::InteractiveObjects::BuildingForge>();
    ASSERT_NE(forge, nullptr) << "the saved forge is built";
    EXPECT_EQ(forge->Screen(), bench) << "the forge drives the main scene's workbench";
    int opened = 0, closed = 0;
    Engine::CompositeDisposable subs;
    bench->OnScreenOpen().Subscribe([&] { ++opened; }).AddTo(subs);
    bench->OnScreenClose().Subscribe([&] { ++closed; }).AddTo(subs);

    // The menu's start, then up the path and across to the pad in front of the forge.
    const Engine::Vector3 pad = forge->transform().position();
    Play("tap Menu Canvas/UIMenuScreen/Safe Area/Start\nwait 0.5\n");
    WalkTo({player->startPos.x, 0, pad.z});
    ASSERT_LT(WalkTo(pad), 0.3f) << "the way to the forge is open";
    Play("wait 1.2\n");
    EXPECT_EQ(opened, 1);
    EXPECT_FLOAT_EQ(Alpha(*bench), 1.f);

    // The helmet template, then the iron (after the wood a fresh save carries), then craft.
    Play("drag Canvas/UIArmorCraftScreen/Panel/Templates/Head -> Canvas/UIArmorCraftScreen/Panel/Workbench\n"
         "wait 0.3\n"
         "drag Canvas/UIArmorCraftScreen/Panel/Resources/Resource 1 -> Canvas/UIArmorCraftScreen/Panel/Workbench\n"
         "wait 1.2\n"
         "tap Canvas/UIArmorCraftScreen/Panel/Craft\n"
         "wait 0.5\n");
    const auto& owned = inventory.Armor();
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_EQ(owned[0]->name, "Iron Helmet");
    EXPECT_EQ(inventory.Items().CountOf(iron), 0);
    EXPECT_EQ(opened, 1) << "standing still keeps the one opening";

    // Back off the pad: the workbench fades out.
    WalkTo({pad.x, 0, pad.z - 4});
    Play("wait 1.2\n");
    EXPECT_EQ(closed, 1);
    EXPECT_FLOAT_EQ(Alpha(*bench), 0.f);
}

}  // namespace
