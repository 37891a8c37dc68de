#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "engine/core/World.h"

namespace Engine {
class SqlitePrefs;
class ScreenJoystick;
class RecordingHaptics;
}  // namespace Engine
namespace Game::Configs {
class ConfigSet;
}
namespace Engine::Analytics {
class AnalyticsClient;
}

namespace App {

class PrefsModule;

// Everything both front ends share: the world, its configuration, the save store, the device services
// and the first scene. The window and the headless runner only decide how time passes and where input
// comes from.
class GameApp {
public:
    GameApp();
    ~GameApp();

    // Sets the world up and requests the start scene ("main", or the one --scene names). False with a
    // message when something the game cannot run without is missing or broken.
    bool Start(const AppOptions& options, std::string& error);
    // Ticks without moving the clock until the scenes asked for at start (the main scene, then the
    // level it opens) are loaded and their objects started, so the first frame's input finds the UI.
    // Returns false once a scene failed to load.
    bool Settle();
    // One frame; returns false once a scene failed to load (the message is in LoadError()).
    bool Tick(float seconds);
    // Makes every pending save durable (on pause and quit).
    void CommitSaves();
    // Runs just before every commit of the save (each tick's end, pause, quit), so a watcher outside
    // can note what that commit holds before it can be cut short. An empty function removes it.
    void SetBeforeCommit(std::function<void()> hook);

    Engine::World& world() { return *world_; }
    const AppOptions& options() const { return options_; }
    const std::string& LoadError() const { return loadError_; }
    std::string StartScene() const { return startScene_; }

    // Valid after a successful Start.
    const Game::Configs::ConfigSet& configs() const { return *configs_; }
    Engine::SqlitePrefs& prefs() { return *prefs_; }
    Engine::ScreenJoystick& joystick() { return *joystick_; }
    // Counts the pulses the game asks for; the window attaches a rumbling device when there is one.
    Engine::RecordingHaptics& haptics() { return *haptics_; }
    Engine::Analytics::AnalyticsClient& analytics() { return *analytics_; }

private:
    AppOptions options_;
    // Records of the configuration are referred to by the whole world: they go last.
    std::unique_ptr<Game::Configs::ConfigSet> configs_;
    std::unique_ptr<Engine::ScreenJoystick> joystick_;
    std::unique_ptr<Engine::RecordingHaptics> haptics_;
    std::unique_ptr<Engine::World> world_;
    Engine::SqlitePrefs* prefs_ = nullptr;
    PrefsModule* prefsModule_ = nullptr;
    Engine::Analytics::AnalyticsClient* analytics_ = nullptr;
    std::string startScene_;
    std::string loadError_;
    Engine::Subscription loadFailed_;
};

std::filesystem::path DefaultAssetsDir();

}  // namespace App
