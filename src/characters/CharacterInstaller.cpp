/*
 * Binds the tool, detector and trail components that MiningController::Inject resolves, searching
 * from this character's own object.
 */
#include "characters/CharacterInstaller.h"

#include "characters/DamageDetector.h"
#include "characters/ToolController.h"
#include "characters/WeaponPathController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/di/Container.h"

void CharacterInstaller::InstallBindings(Engine::Container& container) {
    container.BindFromChildren<Game::Scripts::Craft::ToolController>(gameObject());
    // Detectors and trails use the binding for several instances; the tool controller above is
    // bound singly.
    container.BindAllFromChildren<DamageDetector>(gameObject());
    container.BindAllFromChildren<Game::Scripts::Character::WeaponPathController>(gameObject());
}

BLOCKSTEAD_COMPONENT(CharacterInstaller)
