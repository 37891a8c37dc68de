/*
 * Lets level tests run against the project's real bindings while files, prefs, analytics and input
 * stay local to the test. SetUp writes the scene files and fills the config records, StartGame
 * binds everything and loads the main scene, and Tick then drives the frames. The accessors
 * resolve services from the main scene's container, so they work only after StartGame. Reported
 * analytics events are copied into a vector that a test can read at any point.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/ConfigSet.h"
#include "data/IInventoryController.h"
#include "data/IPlayerDataController.h"
#include "support/ScratchDir.h"
#include "engine/analytics/AnalyticsClient.h"
#include "engine/analytics/MemoryAnalyticsQueue.h"
#include "engine/assets/Assets.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/input/Haptics.h"
#include "engine/input/Joystick.h"
#include "engine/prefs/MemoryPrefs.h"
#include "game/LevelEvents.h"
#include "game/ISceneController.h"
#include "level/ProjectInstaller.h"

// A game world over a scratch data folder: the given scenes, a small catalogue, prefs, analytics and
// the device services in memory, bound by the app's own project installer. The main scene holds the real
// main-scene installer.
class LevelTestWorld : public ::testing::Test {
protected:
    ScratchDir scratch{"blockstead-level"};
    // Read from scratch during construction, so it has to stay declared after it.
    std::filesystem::path dir = scratch.path();
    // The records must outlive the world.
    Game::Configs::ConfigSet configs;
    Engine::MemoryPrefs prefs;
    Engine::Analytics::MemoryAnalyticsQueue queue;
    Engine::Analytics::AnalyticsClient client{queue};
    Engine::ScreenJoystick joystick;
    Engine::RecordingHaptics haptics;
    std::vector<Engine::Analytics::AnalyticsEvent> reported;
    Engine::Subscription reportedSub;
    // Declared last and so destroyed first, while the prefs, client, joystick and haptics that
    // StartGame hands over by pointer still exist.
    Engine::World world{7};

    void SetUp() override {
        std::filesystem::create_directories(dir / "scenes");
        for (const char* name : {"Wood", "Rock", "Iron", "Gold", "Diamond", "Netherite"}) {
            // The address of each added record goes into the craft list, so records must not move
            // while later ones are added. Resource(i) returns these same pointers, in this order.
            auto& r = configs.AddResource({name, ""});
            configs.mutableInventory().craftResources.push_back(&r);
        }
        // Solo gets a scene file below but is left out here, which gives tests a scene that exists
        // on disk yet is not among the configured names.
        configs.mutableScenes().SceneNames = {"A", "B", "C"};
        WriteScene("main",
                   R"({"objects": [{"name": "Services", "components": [{"type": "MenuSceneInstaller"}]}]})");
        for (const char* name : {"A", "B", "C", "Solo"})
            WriteScene(name, R"({"objects": [{"name": "Level"}]})");
        // The callback writes into this fixture, so the subscription is kept and TearDown disposes
        // of it first.
        reportedSub = client.OnReported().Subscribe(
            [this](const Engine::Analytics::AnalyticsEvent& e) { reported.push_back(e); });
    }
    void TearDown() override {
        reportedSub.Dispose();
        // ScratchDir removes the same path again when it is destroyed; remove_all treats a path
        // that is already gone as no error.
        std::filesystem::remove_all(dir);
    }

    void WriteScene(const std::string& name, const std::string& json) {
        std::ofstream(dir / "scenes" / (name + ".json")) << json;
    }

    // Binds what the app binds and loads the main scene; the level request is made during that tick.
    void StartGame() {
        auto& assets = world.Module<Engine::Assets>();
        // The root and the scene source have to be set before the load below, so that "main" is
        // found in the folder SetUp filled.
        assets.SetRoot(dir);
        assets.UseAsSceneSource();
        Game::Infrastructure::Installers::ProjectInstaller project;
        project.configs = &configs;
        project.prefs = &prefs;
        project.analytics = &client;
        project.joystick = &joystick;
        project.haptics = &haptics;
        project.InstallBindings(world.ProjectContainer());
        world.LoadSceneAsync("main");
        Tick();
    }
    void Tick(int frames = 1) {
        // A fixed step keeps runs independent of the machine's speed: Tick(60) is about one second
        // of game time.
        for (int i = 0; i < frames; ++i) world.Tick(1.f / 60.f);
    }

    Engine::Container& Main() { return *world.GetSceneByName("main")->container(); }
    Harrowmede::Infrastructure::LevelEvents& Events() {
        return *Main().Resolve<Harrowmede::Infrastructure::LevelEvents>();
    }
    Game::Infrastructure::ISceneController& Scenes() {
        return *Main().Resolve<Game::Infrastructure::ISceneController>();
    }
    Game::Infrastructure::IPlayerDataController& Data() {
        return *Main().Resolve<Game::Infrastructure::IPlayerDataController>();
    }
    Game::Scripts::IInventoryController& Inventory() {
        return *Main().Resolve<Game::Scripts::IInventoryController>();
    }
    // The index is not checked: 0 to 5 are valid after SetUp.
    const Game::Scripts::InteractiveObjects::CraftResource* Resource(std::size_t i) const {
        return configs.inventory().craftResources[i];
    }

    // Names of the open scenes other than main, in load order.
    std::vector<std::string> LevelScenes() const {
        std::vector<std::string> out;
        for (int i = 0; i < world.sceneCount(); ++i)
            if (world.GetSceneAt(i)->name() != "main") out.push_back(world.GetSceneAt(i)->name());
        return out;
    }
};
