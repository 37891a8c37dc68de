#pragma once

#include "data/BalanceConfig.h"
#include "data/ConfigSet.h"
#include "data/InventoryConfig.h"
#include "data/SceneConfig.h"
#include "engine/di/Container.h"

namespace Game::Infrastructure::Installers {

// Offers the three configuration assets to every scene of the game. Bind into the world's project
// container before the first scene loads; consumers resolve `const SceneConfig`, `const InventoryConfig`
// and `const BalanceConfig`.
class ConfigsInstaller {
public:
    ConfigsInstaller() = default;
    explicit ConfigsInstaller(const Configs::ConfigSet& configs)
        : sceneConfig(&configs.scenes()),
          inventoryConfig(&configs.inventory()),
          balanceConfig(&configs.balance()) {}

    const Configs::SceneConfig* sceneConfig = nullptr;
    const Configs::InventoryConfig* inventoryConfig = nullptr;
    const Configs::BalanceConfig* balanceConfig = nullptr;

    // Each config that is set, as the single given instance, in this order.
    void InstallBindings(Engine::Container& container) const;

    // Binds the set's configs and lets authored data name its records: the start-up call of the app.
    static void Install(Engine::Container& container, const Configs::ConfigSet& configs);
};

}  // namespace Game::Infrastructure::Installers
