#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/HeadlessInput.h"
#include "app/HeadlessScript.h"
#include "characters/PlayerController.h"
#include "data/IInventoryController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/input/Screen.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/SqlitePrefs.h"
#include "support/PressPlay.h"
#include "support/ScratchDir.h"

namespace GameTest {

// Writes keys into the save in `data` before the game starts on it, as an earlier session would
// have left them.
inline void WriteSave(const std::filesystem::path& data, const std::function<void(Engine::Prefs&)>& write) {
    auto prefs = Engine::SqlitePrefs::Open(Engine::PrefsFile(data));
    write(*prefs);
    prefs->Commit();
}

// The real game, headless, on the save in one folder: started as the headless runner starts it (a
// phone's screen, the main scene and its level loaded before the first frame), ticked at 60 frames
// a second and played through the runner's own inputs: the stick, taps by path, scripts. A second
// session on the same folder is a second scenario.
class LevelScenario {
    // Before the game, so that the folder outlives the game that writes to it.
    std::optional<ScratchDir> scratch_;

public:
    static constexpr float kFrame = 1.f / 60.f;

    App::GameApp app;
    // Set by FindPlayer.
    Game::Scripts::Character::PlayerController* player = nullptr;

    // A scratch save folder of the scenario's own, made on first use and removed once the game has gone.
    const std::filesystem::path& Scratch() {
        if (!scratch_) scratch_.emplace("blockstead-scenario");
        return scratch_->path();
    }
    // Headless options on the save in `data`, for Start.
    static App::AppOptions Options(const std::filesystem::path& data) {
        App::AppOptions options;
        options.headless = true;
        options.dataDir = data;
        return options;
    }

    void Start(const App::AppOptions& options) {
        std::string error;
        {
            Engine::LogCapture quiet;  // a fresh save's default-items warnings
            ASSERT_TRUE(app.Start(options, error)) << error;
        }
        Engine::Screen::Of(app.world()).SetSize(options.width, options.height);
        ASSERT_TRUE(app.Settle()) << app.LoadError();
    }
    // Ticks, ten frames at the most, until the level's player has started.
    void FindPlayer() {
        for (int i = 0; i < 10 && !player; ++i) {
            Frames(1);
            if (Engine::Scene* level = app.world().activeScene())
                player = level->FindObjectOfType<Game::Scripts::Character::PlayerController>();
        }
        ASSERT_NE(player, nullptr);
    }
    // The menu's play button, tapped as a player does.
    void PressPlay() { GameTest::PressPlay(app); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(app.Tick(kFrame)) << app.LoadError();
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }

    Engine::Container& Main() { return *app.world().GetSceneByName("main")->container(); }
    Engine::Scene& Level() { return *app.world().activeScene(); }
    Engine::GameObject& Find(const std::string& path) {
        Engine::GameObject* o = Level().Find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    Game::Scripts::IInventoryController& Inventory() {
        return *Main().Resolve<Game::Scripts::IInventoryController>();
    }
    Engine::Vector3 Where() { return player->transform().position(); }

    // Plays a script of the headless runner's commands, one frame a step.
    void Play(const std::string& script) {
        std::string error;
        auto commands = App::ParseScript(script, 60, error);
        ASSERT_TRUE(commands) << error;
        App::ScriptPlayer steps(std::move(*commands));
        App::HeadlessInput input(app);
        while (!steps.Done()) {
            ASSERT_TRUE(steps.Step(input, error)) << error;
            ASSERT_TRUE(app.Tick(kFrame)) << app.LoadError();
        }
    }
    // A finger down on the object at `path` for one frame, then up for one.
    void Tap(const std::string& path) {
        App::HeadlessInput input(app);
        Engine::Vector2 p;
        std::string error;
        ASSERT_TRUE(input.ScreenPointOf(path, p, error)) << error;
        input.Pointer(App::ScriptInput::Phase::Down, p);
        Frames(1);
        input.Pointer(App::ScriptInput::Phase::Up, p);
        Frames(1);
    }
    // Steers with the stick, as a player would, until standing at the point (20 s at the most), then
    // lets go; returns the flat distance left.
    float WalkTo(Engine::Vector3 target) {
        App::HeadlessInput input(app);
        float distance = 0;
        for (int frame = 0; frame < 60 * 20; ++frame) {
            const Engine::Vector3 d = target - Where();
            distance = std::sqrt(d.x * d.x + d.z * d.z);
            if (distance < 0.3f) break;
            input.SetJoystick({d.x / distance, d.z / distance});
            app.Tick(kFrame);
        }
        input.SetJoystick({});
        app.Tick(kFrame);
        return distance;
    }
};

}  // namespace GameTest
