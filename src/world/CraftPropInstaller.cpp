/*
 * Binds the ResourcePropsElement found on the installer's own object, so what resolves it from
 * this container gets that prop's element.
 */
#include "world/CraftPropInstaller.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/di/Container.h"
#include "world/ResourcePropsElement.h"

namespace Game::Scripts::Installers {

void CraftPropInstaller::InstallBindings(Engine::Container& container) {
    container.BindFromSameObject<InteractiveObjects::ResourcePropsElement>(gameObject());
}

}  // namespace Game::Scripts::Installers

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::Installers::CraftPropInstaller, CraftPropInstaller)
