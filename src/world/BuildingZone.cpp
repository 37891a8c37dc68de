#include "world/BuildingZone.h"

#include "enemies/IEnemySpawner.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/di/Container.h"
#include "engine/physics/Collider.h"
#include "game/IAnalyticks.h"
#include "world/CameraController.h"

namespace Game::Scripts::InteractiveObjects {
namespace {
// Where the board layer goes when no scene has named it yet.
constexpr int kBoardLayerIndex = 8;

int BoardLayer() {
    int layer = Engine::Layers::NameToLayer(BuildingZone::kBoardLayer);
    if (layer >= 0) return layer;
    if (!Engine::Layers::LayerToName(kBoardLayerIndex).empty()) return -1;
    Engine::Layers::Define(kBoardLayerIndex, BuildingZone::kBoardLayer);
    return kBoardLayerIndex;
}
}  // namespace

void BuildingZone::VisitFields(Engine::FieldVisitor& v) {
    BuildingView::VisitFields(v);
    v("bounds", bounds)("number", number)("delay", delay)("playerBoard", playerBoard);
    v("data", data)("isSpawnAfterStart", isSpawnAfterStart);
}

void BuildingZone::Inject(Engine::Container& container) {
    BuildingView::Inject(container);
    _spawner = container.Resolve<IEnemySpawner>();
    _analyticks = container.Resolve<IAnalyticks>();
}

void BuildingZone::CompleteBuilding(bool isImidiatly) {
    BuildingView::CompleteBuilding(isImidiatly);
    // Restored zones fill up again too: their enemies are not saved. Asked again when the delay is up:
    // the tutorial, which starts after a restored zone, may have said no since.
    if (isSpawnAfterStart)
        Invoke(delay, [this] {
            if (isSpawnAfterStart) SpawnEnemies();
        });
    if (Engine::GameObject* board = playerBoard.Get()) {
        if (int layer = BoardLayer(); layer >= 0)
            board->SetLayer(layer);
        else
            Engine::Log::Warning(std::string("No layer named \"") + kBoardLayer + "\" for " +
                                 gameObject().Path());
    }
    if (!isImidiatly && isCameraTarget) {
        // After the base class's look at the gate, so the camera ends on the opened area.
        if (_cameraController && bounds) _cameraController->OnCameraLook().OnNext(&bounds->transform());
        if (_analyticks) _analyticks->LevelStart();
    }
}

void BuildingZone::SpawnEnemies() {
    if (!_spawner) {
        Engine::Log::Warning("Zone \"" + gameObject().Path() + "\" has no enemy spawner");
        return;
    }
    if (!bounds) {
        Engine::Log::Warning("Zone \"" + gameObject().Path() + "\" has no bounds to spawn in");
        return;
    }
    _spawner->Spawn(bounds.Get(), number, data);
}

}  // namespace Game::Scripts::InteractiveObjects

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::InteractiveObjects::BuildingZone, BuildingZone)
