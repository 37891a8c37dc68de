/*
 * Binds whichever configs are set into the container, then registers the same set's record names.
 */
#include "data/ConfigsInstaller.h"

namespace Game::Infrastructure::Installers {

void ConfigsInstaller::InstallBindings(Engine::Container& container) const {
    if (sceneConfig) container.BindInstance<const Configs::SceneConfig>(*sceneConfig);
    if (inventoryConfig) container.BindInstance<const Configs::InventoryConfig>(*inventoryConfig);
    if (balanceConfig) container.BindInstance<const Configs::BalanceConfig>(*balanceConfig);
}

void ConfigsInstaller::Install(Engine::Container& container, const Configs::ConfigSet& configs) {
    ConfigsInstaller(configs).InstallBindings(container);
    // The registered lookups keep pointing into `configs` after this returns; a temporary set
    // would unregister them on destruction.
    configs.RegisterRecordNames();
}

}  // namespace Game::Infrastructure::Installers
