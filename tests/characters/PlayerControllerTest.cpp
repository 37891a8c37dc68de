/*
 * Feeds a player character from outside with stick axes, inventory changes, swings, a lethal hit
 * and a level event, then reads back position, held model, haptic pulses and character data. The
 * fixture binds the devices and the level hub into the project container first, because MakePlayer
 * injects the controller from the character's own container. Movement and tool changes are checked
 * after stepping frames, while haptics and the respawn are checked straight after the call. The
 * last test runs the whole game headless twice and compares the reported player positions.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "characters/CharacterController.h"
#include "characters/DamageDetector.h"
#include "characters/PlayerController.h"
#include "characters/ToolController.h"
#include "engine/di/Container.h"
#include "engine/input/Haptics.h"
#include "engine/input/Joystick.h"
#include "engine/physics/CharacterMover.h"
#include "game/LevelEvents.h"
#include "level/ProjectInstaller.h"
#include "support/GameTestWorld.h"
#include "support/HeadlessRun.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using Game::Scripts::Character::CharacterController;
using Game::Scripts::Character::CharacterData;
using Game::Scripts::Character::PlayerController;
using Game::Scripts::Craft::ToolController;
using Game::Scripts::Craft::ToolType;

// The shipped character made a player, with the device services and the level hub the app provides.
class PlayerControllerTest : public ::testing::Test {
protected:
    // Before the world, which still reaches them while it is torn down.
    Engine::ScreenJoystick stick;
    Engine::RecordingHaptics haptics;
    Harrowmede::Infrastructure::LevelEvents events;
    GameTest::GameTestWorld game;

    // Off the origin on both ground axes, so a return to the start cannot be mistaken for a return
    // to zero.
    const Engine::Vector3 start{3, 0, -4};
    // Null until MakePlayer has run; the helpers below dereference it without a check.
    Engine::GameObject* root = nullptr;
    PlayerController* player = nullptr;

    void SetUp() override {
        Game::Infrastructure::Installers::ProjectInstaller devices;
        devices.joystick = &stick;
        devices.haptics = &haptics;
        devices.InstallBindings(game.world.ProjectContainer());
        // The hub is a fixture member, so a test can raise a level event on the same object the
        // player listens to.
        game.world.ProjectContainer().BindInstance(events);
    }
    // Made live like a scene copy: wired from the character's own container, started on the next frame.
    void MakePlayer() {
        root = &game.Spawn("Character", start);
        player = &root->AddComponent<PlayerController>();
        Engine::ContainerFor(*root)->Inject(*player);
        // This frame runs the controller's start step, so the start position and default data can
        // be checked as soon as MakePlayer returns.
        game.Frames(1);
    }
    CharacterController& Character() { return *root->GetComponent<CharacterController>(); }
    ToolController& Hand() { return *root->GetComponent<ToolController>(); }
    // Counts the children of the hand's mount: a swap that left the old model behind would read 2
    // instead of 1.
    int ModelsInHand() { return Hand().handPlace->childCount(); }
    Engine::Vector3 Position() { return root->transform().position(); }
};

TEST_F(PlayerControllerTest, TheStickDrivesTheCharacterAndReleasingItStopsIt) {
    MakePlayer();
    EXPECT_EQ(player->startPos, start);
    EXPECT_EQ(Character().characterData, (CharacterData{10, 0, 10, 0, 0}));

    stick.SetKeyAxis({1, 0});
    game.Frames(30);
    EXPECT_EQ(Character().movement(), (Engine::Vector2{1, 0}));
    EXPECT_GT(Position().x, start.x + 1.f) << "pushing right walks along world x";
    EXPECT_NEAR(Position().z, start.z, 1e-3f);

    stick.SetKeyAxis({});
    // Two frames let the release reach the character before the stopping point is sampled; the 20
    // frames after that must add nothing to x.
    game.Frames(2);
    EXPECT_EQ(Character().movement(), (Engine::Vector2{0, 0}));
    const float stoppedAt = Position().x;
    game.Frames(20);
    EXPECT_FLOAT_EQ(Position().x, stoppedAt);
}

TEST_F(PlayerControllerTest, TheHandFollowsTheInventoryFromTheSavedToolOn) {
    const auto& axe = game.ToolNamed("Wooden Axe");
    const auto& pick = game.ToolNamed("Wooden Pick");
    game.inventory.SetAvailableTools({&axe, &pick});
    game.inventory.SetCurrentTool(&axe);  // announced before the player exists

    MakePlayer();
    // The axe was announced when nobody listened, so it can be in hand only because the player
    // picks up the inventory's current tool while being set up.
    EXPECT_EQ(Hand().ToolType, ToolType::Axe);
    EXPECT_EQ(ModelsInHand(), 1);

    game.inventory.SetCurrentTool(&pick);
    game.Frames(1);
    EXPECT_EQ(Hand().ToolType, ToolType::Pick);
    // Still one child after the swap: the pick's model replaced the axe's instead of joining it.
    EXPECT_EQ(ModelsInHand(), 1);
    EXPECT_FLOAT_EQ(root->GetComponentInChildren<DamageDetector>()->damage, pick.damage);

    game.inventory.SetCurrentTool(nullptr);
    game.Frames(1);
    EXPECT_EQ(ModelsInHand(), 0);

    // A level load puts the inventory's tool back in hand.
    game.inventory.SetCurrentTool(&axe);
    // Empties the hand directly while the inventory still holds the axe, so the two disagree and
    // the level event has something to restore.
    Hand().SetTool(nullptr, 1);
    events.OnLevelLoaded().OnNext();
    game.Frames(1);
    EXPECT_EQ(ModelsInHand(), 1);
    EXPECT_EQ(Hand().ToolType, ToolType::Axe);
}

TEST_F(PlayerControllerTest, EverySwingPulsesTheHapticsOnce) {
    MakePlayer();
    DamageDetector& detector = *root->GetComponentInChildren<DamageDetector>();
    detector.Attack();
    // Read without running a frame, so the pulse has to happen inside the Attack call.
    EXPECT_EQ(haptics.pulses(), 1);
    detector.Attack();
    EXPECT_EQ(haptics.pulses(), 2);

    // A removed controller no longer listens.
    game.world.Destroy(*player);
    game.Frames(1);
    detector.Attack();
    EXPECT_EQ(haptics.pulses(), 2);
}

TEST_F(PlayerControllerTest, DeathRespawnsAtTheStartWithDefaultDataAndNoTools) {
    const auto& sword = game.ToolNamed("Wooden Sword");
    game.inventory.SetAvailableTools({&sword});
    game.inventory.SetCurrentTool(&sword);
    MakePlayer();
    // Values unlike the defaults, so finding 10 and 0 again after the death proves a reset rather
    // than data that was never touched.
    Character().SetupCustomData({20, 5, 20, 5, 0});

    stick.SetKeyAxis({0, 1});
    game.Frames(60);
    stick.SetKeyAxis({});
    game.Frames(1);
    // Without a real walk away from the start, the respawn checks below would pass even if nothing
    // moved the character back.
    ASSERT_GT(Position().z, start.z + 4.f);

    int destroyed = 0;
    auto sub = Character().OnCharacterDestroy().Subscribe([&] { ++destroyed; });
    // 100 is far more than the 20 hit points and 5 armour set above, so this single hit kills. No
    // frame runs before the next checks, so the respawn must be complete when the call returns.
    Character().GetDamage(100, ToolType::Sword, nullptr);
    EXPECT_EQ(destroyed, 1) << "the hit goes on to announce the death to the detectors";
    EXPECT_NEAR(Position().x, start.x, 1e-4f);
    EXPECT_NEAR(Position().z, start.z, 1e-4f);
    EXPECT_EQ(Character().characterData, (CharacterData{10, 0, 10, 0, 0}));
    EXPECT_TRUE(game.inventory.AvailableTools().empty());
    EXPECT_EQ(game.inventory.CurrentTool(), nullptr);
    EXPECT_EQ(game.Units("Wood"), 3) << "resource units stay";

    game.Frames(5);
    EXPECT_EQ(ModelsInHand(), 0);
    EXPECT_TRUE(root->GetComponent<Engine::CharacterMover>()->enabled());
    // The mover stays where it was put, and the killing hit's knock-back does not carry it off.
    EXPECT_NEAR(Position().x, start.x, 1e-3f);
    EXPECT_NEAR(Position().z, start.z, 1e-3f);
    // The callback holds a reference to the local counter, so it is released before that counter
    // goes out of scope.
    sub.Dispose();
}

// The real game, headless: the script's stick walks the level's player forward (up the screen is +z).
TEST(PlayerControllerRunTest, TheScriptedStickWalksThePlayerOfTheFirstLevel) {
    ScratchDir scratch{"blockstead-player"};
    const fs::path dir = scratch.path();
    fs::create_directories(dir);
    // Writes the script beside the data folder, runs the game with both and returns the parsed
    // report. Each name gets a data folder of its own, so nothing stored by the first run can
    // influence the second.
    auto run = [&](const std::string& name, const std::string& script) {
        // The temporary stream closes at the end of this statement, so the script is completely
        // written before the next line starts the game that reads it.
        std::ofstream(dir / (name + ".txt")) << script;
        return GameTest::ReportOf(GameTest::RunCaptured({"--headless", "--data-dir", (dir / name).string(),
                                                          "--script", (dir / (name + ".txt")).string(), "--report"}));
    };
    // The baseline: with no stick input, its end position is what the walked run is measured
    // against.
    const auto still = run("still", "wait 2\n");
    const auto walked = run("walked", "joystick 0 1 2\n");
    fs::remove_all(dir);

    // Asserted before the conversion below, because turning a JSON value that is not an array into
    // a vector throws and the dumped report would not be printed.
    ASSERT_TRUE(still["playerPosition"].is_array()) << still.dump();
    ASSERT_TRUE(walked["playerPosition"].is_array()) << walked.dump();
    const std::vector<float> a = still["playerPosition"], b = walked["playerPosition"];
    EXPECT_NEAR(a[0], 0.f, 0.05f);
    EXPECT_NEAR(a[2], -10.f, 0.05f) << "a player left alone stays at its start";
    EXPECT_GT(b[2], a[2] + 3.f) << walked.dump();
    EXPECT_NEAR(b[0], a[0], 0.5f);
}

}  // namespace
