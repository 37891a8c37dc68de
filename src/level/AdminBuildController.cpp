/*
 * Keeps a level supplied with resources and coins through endless routines, each switched on by
 * the configuration. Start runs the adder for the first catalogue resource at once and ties the
 * adder of each later resource to the completion of its zone. The coin routine has its own switch
 * and needs only the data controller. Each routine draws its limit once when it begins, then adds,
 * pauses, and waits while the stock is above that limit.
 */
#include "level/AdminBuildController.h"

#include "data/IInventoryController.h"
#include "data/IPlayerDataController.h"
#include "data/InventoryConfig.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/di/Container.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/LevelEvents.h"

namespace Game::Scripts::Infrastructure {
namespace {
// Zone k + 10 opens the resource at position k of the catalogue.
constexpr int kZoneOffset = 10;
}  // namespace

void AdminBuildController::Inject(Engine::Container& container) {
    _levelEvents = container.Resolve<Harrowmede::Infrastructure::LevelEvents>();
    _config = container.Resolve<const Configs::InventoryConfig>();
    _dataController = container.Resolve<Game::Infrastructure::IPlayerDataController>();
    _inventoryController = container.Resolve<IInventoryController>();
}

void AdminBuildController::Start() {
    if (!_config) return;
    if (_config->isAdminBuilding) {
        if (!_inventoryController || !_levelEvents) {
            Engine::Log::Warning("admin build mode needs the inventory and the level events; it stays off");
        } else if (!_config->craftResources.empty()) {
            StartRoutine(ResourceAdder(_config->craftResources[0]));
            for (std::size_t k = 1; k < _config->craftResources.size(); ++k) {
                using Building = InteractiveObjects::Building;
                // Position 1 gives zone value 11 and position 2 gives 12. Position 0 has no zone
                // here because its adder is already running.
                const auto zone = static_cast<Building>(static_cast<int>(k) + kZoneOffset);
                const InteractiveObjects::CraftResource* resource = _config->craftResources[k];
                // Zone and resource are captured by value, since these loop variables are gone by
                // the time a building is completed.
                _levelEvents->OnBuildingComplete()
                    .Where([zone](const Building& b) { return b == zone; })
                    .Subscribe([this, resource] { StartRoutine(ResourceAdder(resource)); })
                    .AddTo(*this);
            }
        }
    }
    if (_config->isUnlimitedGold) {
        if (_dataController)
            StartRoutine(GoldAdder());
        else
            Engine::Log::Warning("unlimited gold needs the progress store; it stays off");
    }
}

Engine::Routine AdminBuildController::GoldAdder() {
    Engine::Random& random = world().random();
    const int limit = random.Range(1000, 1500);
    // The first payment comes at once; after that only while the coins are at or below the limit.
    for (;;) {
        // With a limit of 1200 and 1180 coins, a payment of 60 makes 1240, and the next one waits
        // until spending brings the coins down to 1200 or less.
        _dataController->IncrementMoney(random.Range(50, 100));
        co_await Engine::WaitForSeconds{random.Range(0.8f, 1.3f)};
        while (_dataController->Money() > limit) co_await Engine::NextFrame{};
    }
}

Engine::Routine AdminBuildController::ResourceAdder(const InteractiveObjects::CraftResource* resource) {
    Engine::Random& random = world().random();
    const int limit = random.Range(1000, 1500);
    // The adder keeps this resource just past its limit: room for all of it from the start.
    _inventoryController->MakeRoom(static_cast<std::size_t>(limit) + 1);
    for (;;) {
        // One item per round: with a limit of 1200 the adder still runs at 1200 and waits at 1201,
        // hence the extra place reserved above.
        _inventoryController->AddItem(resource);
        co_await Engine::WaitFrames{random.Range(3, 10)};
        while (_inventoryController->Items().CountOf(resource) > limit) co_await Engine::NextFrame{};
    }
}

}  // namespace Game::Scripts::Infrastructure

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::Infrastructure::AdminBuildController, AdminBuildController)
