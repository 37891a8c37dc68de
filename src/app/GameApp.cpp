#include "app/GameApp.h"

#include <cstdlib>

#include "engine/Assets.h"
#include "engine/Container.h"
#include "engine/DataDir.h"
#include "engine/Log.h"
#include "engine/SqlitePrefs.h"

namespace App {
namespace {

// Owns the save store and commits the tick's writes once the tick is over.
class PrefsModule final : public Engine::WorldModule {
public:
    explicit PrefsModule(std::unique_ptr<Engine::SqlitePrefs> prefs) : prefs_(std::move(prefs)) {}
    ~PrefsModule() override { prefs_->Commit(); }
    void EndOfTick() override { prefs_->Commit(); }
    Engine::SqlitePrefs& prefs() { return *prefs_; }

private:
    std::unique_ptr<Engine::SqlitePrefs> prefs_;
};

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

    std::filesystem::path dataDir = options.dataDir.empty() ? Engine::DefaultDataDir() : options.dataDir;
    auto prefs = Engine::SqlitePrefs::Open(Engine::PrefsFile(dataDir));
    prefs_ = prefs.get();
    auto module = std::make_unique<PrefsModule>(std::move(prefs));
    world_->AddModule(typeid(PrefsModule), std::move(module));
    world_->ProjectContainer().BindInstance<Engine::Prefs>(*prefs_);
    world_->ProjectContainer().BindInstance<Engine::SqlitePrefs>(*prefs_);

    loadFailed_ = world_->OnSceneLoadFailed().Subscribe([this](const std::string& message) {
        if (loadError_.empty()) loadError_ = message;
    });

    startScene_ = options.scene;
    if (startScene_.empty()) startScene_ = assets.SceneExists("main") ? "main" : "demo";
    if (!Engine::Assets::IsSafeName(startScene_) || !assets.SceneExists(startScene_)) {
        error = "no scene named \"" + startScene_ + "\" in " + (assets.Root() / "scenes").string();
        return false;
    }
    world_->LoadSceneAsync(startScene_);
    return true;
}

bool GameApp::Tick(float seconds) {
    world_->Tick(seconds);
    return loadError_.empty();
}

void GameApp::CommitSaves() {
    if (prefs_) prefs_->Commit();
}

}  // namespace App
