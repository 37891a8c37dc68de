/*
 * Chooses a level scene by number, loads it beside the main scene and makes it active once it has
 * loaded. Initialize, NextLevel and Restart all go through LoadLevel, which checks the name before
 * it changes any state. The last two unload the current level first, while _currentSceneName still
 * names it. Loading is asynchronous, so activation comes later, through the subscription made in
 * Initialize.
 */
#include "level/SceneController.h"

#include "data/IPlayerDataController.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Game::Infrastructure {

SceneController::SceneController(Engine::World& world, Engine::Scene& mainScene)
    : world_(&world), mainScene_(&mainScene) {}

// The callback captures this controller, so the subscription must end with it.
SceneController::~SceneController() {
    sceneLoaded_.Dispose();
}

void SceneController::Inject(Engine::Container& container) {
    _levelEvents = container.Resolve<Harrowmede::Infrastructure::LevelEvents>();
    _config = container.Resolve<const Configs::SceneConfig>();
    _dataController = container.Resolve<IPlayerDataController>();
    _analyticks = container.Resolve<Scripts::IAnalyticks>();
}

bool SceneController::CheckSceneName(Engine::World& world, std::string_view name, std::string& error) {
    error.clear();
    const std::string quoted = "\"" + std::string(name) + "\"";
    // The plain-name test comes before the lookup, so a name with path parts never reaches
    // SceneExists.
    if (name.empty()) {
        error = "the scene name is empty";
    } else if (!Engine::Assets::IsSafeName(name)) {
        error = "scene name " + quoted + " is not a plain name (no paths, separators or \"..\")";
    } else if (auto* assets = world.FindModule<Engine::Assets>(); assets && !assets->SceneExists(name)) {
        error = "no scene named " + quoted + " in " + (assets->Root() / "scenes").string();
    }
    return error.empty();
}

void SceneController::Initialize() {
    // Only the main scene open: this is a fresh start, so bring up the saved level.
    if (world_->sceneCount() <= 1) LoadLevel(_dataController ? _dataController->Level() : 0);
    // Dropping an earlier subscription first keeps a repeated Initialize from handling each load
    // twice.
    sceneLoaded_.Dispose();
    sceneLoaded_ = world_->OnSceneLoaded().Subscribe([this](Engine::Scene* scene) {
        if (scene) OnSceneLoaded(*scene);
    });
}

// Levels start over when the list runs out: with 3 scenes, level 4 gives index 1, and level -1
// gives (-1 + 3) % 3 = 2. The caller must rule out a null configuration and an empty list, which
// would mean a division by zero.
int SceneController::RealLevelToSceneIndex(int realLevel) const {
    const int n = static_cast<int>(_config->SceneNames.size());
    // A damaged store could hold a negative level; it still maps into the list.
    return ((realLevel % n) + n) % n;
}

void SceneController::LoadLevel(int level) {
    if (!_config) {
        Engine::Log::Warning("no level can be loaded: there is no scene configuration");
        return;
    }
    std::string name;
    // The override wins over the level number and works even with an empty scene list.
    if (_config->IsOverride) {
        name = _config->OverrideName;
    } else if (_config->SceneNames.empty()) {
        Engine::Log::Warning("no level can be loaded: the list of level scenes is empty");
        return;
    } else {
        name = _config->SceneNames[static_cast<std::size_t>(RealLevelToSceneIndex(level))];
    }
    std::string error;
    if (!CheckSceneName(*world_, name, error)) {
        Engine::Log::Warning("level " + std::to_string(level) + " not loaded: " + error);
        return;
    }

    // Remembered so that UnloadScene can find this level by name later; a refused load leaves the
    // former name in place.
    _currentSceneName = name;
    world_->LoadSceneAsync(name);
    if (_levelEvents) _levelEvents->OnLevelLoaded().OnNext();
    // Has to precede LevelStart, which reads the real level number for its event.
    if (_dataController) _dataController->IncrementRealLevelNumber();
    if (_analyticks) _analyticks->LevelStart();
}

void SceneController::UnloadScene() {
    if (!_currentSceneName.empty()) {
        if (Engine::Scene* scene = world_->GetSceneByName(_currentSceneName); scene && scene != mainScene_)
            world_->UnloadSceneAsync(*scene);
        return;
    }
    // No level was requested from here (one was open at start-up): whatever is open beside the main
    // scene is the level.
    for (int i = world_->sceneCount() - 1; i >= 0; --i)
        if (Engine::Scene* scene = world_->GetSceneAt(i); scene && scene != mainScene_)
            world_->UnloadSceneAsync(*scene);
}

// The next number is read back from the store after it has moved on. Without a store the level
// counts as 0 and the next is 1.
void SceneController::NextLevel() {
    const int level = _dataController ? _dataController->Level() : 0;
    Engine::Log::Info("Level " + std::to_string(level) + " complete");
    UnloadScene();
    if (_dataController) _dataController->NextLevel();
    const int next = _dataController ? _dataController->Level() : level + 1;
    Engine::Log::Info("Next level " + std::to_string(next));
    LoadLevel(next);
}

// The level number stays the same, but the reload passes through LoadLevel and so counts and
// reports as another level start.
void SceneController::Restart() {
    UnloadScene();
    LoadLevel(_dataController ? _dataController->Level() : 0);
}

void SceneController::OnSceneLoaded(Engine::Scene& scene) {
    world_->SetActiveScene(scene);
}

}  // namespace Game::Infrastructure
