#pragma once

#include <string>
#include <string_view>

#include "data/SceneConfig.h"
#include "engine/di/Container.h"
#include "engine/events/Subject.h"
#include "game/IAnalyticks.h"
#include "game/ISceneController.h"
#include "game/LevelEvents.h"

namespace Engine {
class World;
class Scene;
}  // namespace Engine

namespace Game::Infrastructure {

class IPlayerDataController;

// Picks the level scene from the saved level number, loads it beside the main scene, swaps it on
// the way to the next level, and reports every level start. One for the whole game, in the main scene.
class SceneController final : public ISceneController, public Engine::IInitializable {
public:
    // `mainScene` is the persistent scene the controller lives in; it is never unloaded from here.
    SceneController(Engine::World& world, Engine::Scene& mainScene);
    ~SceneController() override;
    SceneController(const SceneController&) = delete;
    SceneController& operator=(const SceneController&) = delete;

    void Inject(Engine::Container& container);
    // Loads the saved level's scene unless a level scene is open already.
    void Initialize() override;
    void Restart() override;
    void NextLevel() override;

    // Scene names come from configuration and are names, never paths: empty, absolute, with a
    // separator or "..", or naming no scene in the data folder, is refused. Empty `error` when fine.
    static bool CheckSceneName(Engine::World& world, std::string_view name, std::string& error);

private:
    void LoadLevel(int level);
    int RealLevelToSceneIndex(int realLevel) const;
    void UnloadScene();
    void OnSceneLoaded(Engine::Scene& scene);

    Harrowmede::Infrastructure::LevelEvents* _levelEvents = nullptr;
    const Configs::SceneConfig* _config = nullptr;
    IPlayerDataController* _dataController = nullptr;
    Scripts::IAnalyticks* _analyticks = nullptr;
    std::string _currentSceneName;

    Engine::World* world_;
    Engine::Scene* mainScene_;
    Engine::Subscription sceneLoaded_;
};

}  // namespace Game::Infrastructure
