#pragma once

#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "engine/World.h"

namespace Engine {
class SqlitePrefs;
}

namespace App {

// Everything both front ends share: the world, its data folder, the save store and the first scene.
// The window and the headless runner only decide how time passes and where input comes from.
class GameApp {
public:
    GameApp();
    ~GameApp();

    // Sets the world up and requests the start scene. False with a message when something the
    // game cannot run without is missing or broken.
    bool Start(const AppOptions& options, std::string& error);
    // One frame; returns false once a scene failed to load (the message is in LoadError()).
    bool Tick(float seconds);
    // Makes every pending save durable (on pause and quit).
    void CommitSaves();

    Engine::World& world() { return *world_; }
    const AppOptions& options() const { return options_; }
    const std::string& LoadError() const { return loadError_; }
    std::string StartScene() const { return startScene_; }

private:
    AppOptions options_;
    std::unique_ptr<Engine::World> world_;
    Engine::SqlitePrefs* prefs_ = nullptr;
    std::string startScene_;
    std::string loadError_;
    Engine::Subscription loadFailed_;
};

std::filesystem::path DefaultAssetsDir();

}  // namespace App
