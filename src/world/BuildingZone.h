#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "game/CharacterData.h"
#include "world/BuildingView.h"

namespace Engine {
class Collider;
}
namespace Game::Scripts {
class IAnalyticks;
}

namespace Game::Scripts::InteractiveObjects {

class IEnemySpawner;

// A zone gate: a site whose completion opens an area and, a moment later, fills it with enemies.
class BuildingZone : public BuildingView {
public:
    // The layer the zone's player board moves to once the zone is open.
    static constexpr const char* kBoardLayer = "BoardForPlayer";

    IEnemySpawner* _spawner = nullptr;
    IAnalyticks* _analyticks = nullptr;
    // The zone's area; enemies appear around its object.
    Engine::Ref<Engine::Collider> bounds;
    std::int32_t number = 0;
    float delay = 1;
    Engine::Ref<Engine::GameObject> playerBoard;
    Character::CharacterData data;
    bool isSpawnAfterStart = true;

    void CompleteBuilding(bool isImidiatly) override;
    // Also called by the tutorial, which opens the first zone itself.
    void SpawnEnemies();

    void VisitFields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Container& container) override;
};

}  // namespace Game::Scripts::InteractiveObjects
