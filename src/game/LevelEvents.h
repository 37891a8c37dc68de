#pragma once

#include "game/Building.h"
#include "engine/events/Subject.h"

namespace Harrowmede::Infrastructure {

// The level-wide event hub, one for the whole game. It keeps no state besides its streams; every
// subscriber ties its subscription to its own lifetime.
class LevelEvents {
public:
    using Building = Game::Scripts::InteractiveObjects::Building;

    LevelEvents() = default;
    LevelEvents(const LevelEvents&) = delete;
    LevelEvents& operator=(const LevelEvents&) = delete;

    // A level scene was requested (raised at the request, before the scene is live).
    Engine::Subject<Engine::Unit>& OnLevelLoaded() { return onLevelLoaded_; }
    // The player left the menu and play begins.
    Engine::Subject<Engine::Unit>& OnLevelStart() { return onLevelStart_; }
    Engine::Subject<bool>& OnLevelEnd() { return onLevelEnd_; }
    // A chunk of the level became active.
    Engine::Subject<Engine::Unit>& OnChunkActivate() { return onChunkActivate_; }
    // One enemy was spawned.
    Engine::Subject<Engine::Unit>& OnEnemiesActivate() { return onEnemiesActivate_; }
    // A building completed, or was restored as complete when its level started.
    Engine::Subject<Building>& OnBuildingComplete() { return onBuildingComplete_; }

private:
    Engine::Subject<Engine::Unit> onLevelLoaded_;
    Engine::Subject<Engine::Unit> onLevelStart_;
    Engine::Subject<bool> onLevelEnd_;
    Engine::Subject<Engine::Unit> onChunkActivate_;
    Engine::Subject<Engine::Unit> onEnemiesActivate_;
    Engine::Subject<Building> onBuildingComplete_;
};

}  // namespace Harrowmede::Infrastructure
