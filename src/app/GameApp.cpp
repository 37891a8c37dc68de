#include "app/GameApp.h"

#include <cstdlib>
#include <functional>

#include "data/ConfigLoader.h"
#include "data/ConfigSet.h"
#include "engine/analytics/AnalyticsClient.h"
#include "engine/analytics/SqliteAnalyticsQueue.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Sound.h"
#include "engine/core/Log.h"
#include "engine/di/Container.h"
#include "engine/input/AppLifecycle.h"
#include "engine/input/Haptics.h"
#include "engine/input/Joystick.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/SqlitePrefs.h"
#include "level/ProjectInstaller.h"
#include "level/SceneController.h"

namespace App {

// Owns the save store and the analytics queue's store beside it, and commits the tick's writes once the
// tick is over. Members go in reverse order: the queue's statements before the connection.
class PrefsModule final : public Engine::WorldModule {
public:
    PrefsModule(std::unique_ptr<Engine::SqlitePrefs> prefs, std::unique_ptr<Engine::SqlitePrefs> queueStore)
        : prefs_(std::move(prefs)), queueStore_(std::move(queueStore)), queue_(*queueStore_), analytics_(queue_) {}
    ~PrefsModule() override { Commit(); }
    void EndOfTick() override { Commit(); }
    void Commit() {
        if (beforeCommit) beforeCommit();
        prefs_->Commit();
        queueStore_->Commit();
    }
    std::function<void()> beforeCommit;
    Engine::SqlitePrefs& prefs() { return *prefs_; }
    Engine::Analytics::AnalyticsClient& analytics() { return analytics_; }

private:
    std::unique_ptr<Engine::SqlitePrefs> prefs_;
    std::unique_ptr<Engine::SqlitePrefs> queueStore_;
    Engine::Analytics::SqliteAnalyticsQueue queue_;
    Engine::Analytics::AnalyticsClient analytics_;
};

namespace {

// Level scene names come from configuration: refuse the start rather than a load later.
bool CheckLevelScenes(Engine::World& world, const Game::Configs::SceneConfig& scenes, std::string& error) {
    std::string why;
    if (scenes.IsOverride) {
        if (!Game::Infrastructure::SceneController::CheckSceneName(world, scenes.OverrideName, why)) {
            error = "scene list: OverrideName: " + why;
            return false;
        }
        return true;
    }
    for (std::size_t i = 0; i < scenes.SceneNames.size(); ++i) {
        if (!Game::Infrastructure::SceneController::CheckSceneName(world, scenes.SceneNames[i], why)) {
            error = "scene list: SceneNames[" + std::to_string(i) + "]: " + why;
            return false;
        }
    }
    return true;
}

}  // namespace

std::filesystem::path DefaultAssetsDir() {
    if (const char* env = std::getenv("BLOCKSTEAD_ASSETS"); env && *env) return env;
#ifdef BLOCKSTEAD_ASSETS_DIR
    return BLOCKSTEAD_ASSETS_DIR;
#else
    return "assets";
#endif
}

GameApp::GameApp() = default;

GameApp::~GameApp() {
    // Whoever set the hook may be gone by now.
    SetBeforeCommit({});
    CommitSaves();
    loadFailed_.Dispose();
    world_.reset();
}

bool GameApp::Start(const AppOptions& options, std::string& error) {
    options_ = options;
    world_ = std::make_unique<Engine::World>(options.seed);

    auto& assets = world_->Module<Engine::Assets>();
    assets.SetRoot(options.assetsDir.empty() ? DefaultAssetsDir() : options.assetsDir);
    std::error_code ec;
    if (!std::filesystem::is_directory(assets.Root(), ec)) {
        error = "no assets folder at " + assets.Root().string();
        return false;
    }
    assets.UseAsSceneSource();

    // Configuration first: a broken file stops the game before anything is saved.
    configs_ = Game::Configs::ConfigLoader::Load(assets, error);
    if (!configs_) return false;
    // The two admin switches are authored; the command line may override them before anyone reads them.
    if (options.admin) configs_->mutableInventory().isAdminBuilding = *options.admin;
    if (options.unlimitedGold) configs_->mutableInventory().isUnlimitedGold = *options.unlimitedGold;
    if (!CheckLevelScenes(*world_, configs_->scenes(), error)) return false;
    // Sound is a nicety: a broken sound file is told and the game plays on silent.
    auto& sound = world_->Module<Engine::Audio::Sound>();
    if (std::string why; !sound.Load(assets, why)) Engine::Log::Warning("no sound: " + why);
    sound.SetMusicPlaying(true);

    std::filesystem::path dataDir = options.dataDir.empty() ? Engine::DefaultDataDir() : options.dataDir;
    auto module = std::make_unique<PrefsModule>(
        Engine::SqlitePrefs::Open(Engine::PrefsFile(dataDir)),
        Engine::SqlitePrefs::Open(Engine::AnalyticsFile(dataDir), "Analytics queue"));
    prefs_ = &module->prefs();
    prefsModule_ = module.get();
    analytics_ = &module->analytics();
    world_->AddModule(typeid(PrefsModule), std::move(module));
    joystick_ = std::make_unique<Engine::ScreenJoystick>();
    haptics_ = std::make_unique<Engine::RecordingHaptics>();
    Game::Infrastructure::Installers::ProjectInstaller project;
    project.configs = configs_.get();
    project.prefs = prefs_;
    project.analytics = analytics_;
    project.joystick = joystick_.get();
    project.haptics = haptics_.get();
    project.InstallBindings(world_->ProjectContainer());

    loadFailed_ = world_->OnSceneLoadFailed().Subscribe([this](const std::string& message) {
        if (loadError_.empty()) loadError_ = message;
    });

    startScene_ = options.scene.empty() ? "main" : options.scene;
    std::string why;
    if (!Game::Infrastructure::SceneController::CheckSceneName(*world_, startScene_, why)) {
        error = why;
        return false;
    }
    world_->LoadSceneAsync(startScene_);
    return true;
}

bool GameApp::Settle() {
    // Each load can ask for another (main opens the level); a few rounds cover any start.
    for (int round = 0; round < 8 && loadError_.empty(); ++round) {
        world_->TickMicros(0);
        if (!world_->sceneOperationsPending()) break;
    }
    return loadError_.empty();
}

bool GameApp::Tick(float seconds) {
    // Paused, frames still run (the pause screen answers taps) but the game clock stands still.
    world_->Tick(Engine::AppLifecycle::Of(*world_).gamePaused() ? 0.f : seconds);
    return loadError_.empty();
}

void GameApp::CommitSaves() {
    if (prefsModule_) prefsModule_->Commit();
}

void GameApp::SetBeforeCommit(std::function<void()> hook) {
    if (prefsModule_) prefsModule_->beforeCommit = std::move(hook);
}

}  // namespace App
