#include "level/LevelSceneInstaller.h"

#include "characters/CharacterController.h"
#include "characters/PlayerController.h"
#include "enemies/EnemySpawner.h"
#include "engine/assets/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "helpers/BuildingHelpersController.h"
#include "helpers/HelperController.h"
#include "helpers/HelpersSpawner.h"
#include "ui/Arrow.h"
#include "world/CameraController.h"
#include "world/ResourcePropsElement.h"

void LevelSceneInstaller::InstallBindings(Engine::Container& container) {
    container.BindAllFromScene<Game::Scripts::Character::PlayerController>(scene());
    container.BindAllFromScene<Game::Scripts::UI::Arrow>(scene());
    container.BindAllFromScene<Game::Scripts::CameraController>(scene());
    // The spawner is made with its factory, so the factory is bound first.
    auto& enemyFactory = Engine::BindTemplateFactory<Game::Scripts::Character::CharacterController>(
        container, scene(), enemyPrefab);
    container.BindInterfacesTo<Game::Scripts::InteractiveObjects::EnemySpawner,
                               Game::Scripts::InteractiveObjects::IEnemySpawner>(enemyFactory);
    // The markers, the camera controller, the spawners with their factories and the helpers' building
    // are bound here, in that order, as they arrive.
    using namespace Game::Scripts;
    // A level without a helpers' building simply has no hiring.
    if (scene().FindObjectOfType<InteractiveObjects::BuildingHelpersController>(true))
        container.BindFromScene<InteractiveObjects::BuildingHelpersController>(scene());
    auto& helperFactory =
        Engine::BindTemplateFactory<Character::HelperController>(container, scene(), helperPrefab);
    container.BindInterfacesTo<InteractiveObjects::HelpersSpawner, InteractiveObjects::IHelpersSpawner>(
        helperFactory);
    container.BindAllFromScene<Game::Scripts::InteractiveObjects::ResourcePropsElement>(scene());
}

BLOCKSTEAD_COMPONENT(LevelSceneInstaller)
