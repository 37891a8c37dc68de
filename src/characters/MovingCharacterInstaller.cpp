/*
 * Binds three components, looked up from the installer's own game object, into the container it is
 * given, so that whatever resolves them from that container gets this character's own body parts
 * and not another character's.
 */
#include "characters/MovingCharacterInstaller.h"

#include "characters/CharacterAnimationController.h"
#include "characters/CharacterController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/di/Container.h"
#include "engine/physics/CharacterMover.h"

namespace Game::Scripts::Installers {

void MovingCharacterInstaller::InstallBindings(Engine::Container& container) {
    container.BindFromChildren<Character::CharacterAnimationController>(gameObject());
    container.BindFromChildren<Engine::CharacterMover>(gameObject());
    container.BindFromChildren<Character::CharacterController>(gameObject());
}

}  // namespace Game::Scripts::Installers

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::Installers::MovingCharacterInstaller, MovingCharacterInstaller)
