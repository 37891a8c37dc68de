#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "characters/CharacterController.h"
#include "characters/PlayerController.h"
#include "data/BalanceConfig.h"
#include "enemies/EnemySpawner.h"
#include "engine/assets/Assets.h"
#include "engine/di/Container.h"
#include "engine/input/Haptics.h"
#include "engine/input/Joystick.h"
#include "engine/physics/BoxCollider.h"
#include "game/LevelEvents.h"
#include "support/GameTestWorld.h"

namespace EnemyTest {

// A level in miniature: the level hub, the balance table, the progress store, the shipped zombie
// template behind a factory and an enemy spawner over it, as a level scene's installer would bind them.
class EnemyFixture : public ::testing::Test {
protected:
    using CharacterController = Game::Scripts::Character::CharacterController;
    using CharacterData = Game::Scripts::Character::CharacterData;

    // Before the world, which still reaches them while it is torn down.
    Engine::ScreenJoystick stick;
    Engine::RecordingHaptics haptics;
    Harrowmede::Infrastructure::LevelEvents events;
    Game::Configs::BalanceConfig balance = GameTest::Catalogue().balance();
    GameTest::GameTestWorld game;
    std::unique_ptr<Game::Scripts::InteractiveObjects::EnemySpawner> spawner;
    int activated = 0;

    void SetUp() override {
        Engine::Container& project = game.world.ProjectContainer();
        project.BindInstance<Engine::Joystick>(stick);
        project.BindInstance<Engine::Haptics>(haptics);
        project.BindInstance(events);
        project.BindInstance<const Game::Configs::BalanceConfig>(balance);
        project.BindInstance<Game::Infrastructure::IPlayerDataController>(game.data);
        auto& factory = Engine::BindTemplateFactory<CharacterController>(project, game.scene,
                                                                         game.assets.PrefabByName("Zombie"));
        spawner = std::make_unique<Game::Scripts::InteractiveObjects::EnemySpawner>(factory);
        spawner->Inject(project);
        events.OnEnemiesActivate().Subscribe([this] { ++activated; }).AddTo(subscriptions);
    }
    void TearDown() override { subscriptions.Dispose(); }

    // A zone: an object under `parent` at `at` with a box collider whose centre is raised by `lift`.
    Engine::BoxCollider& Zone(Engine::Vector3 at, Engine::Transform* parent = nullptr, float lift = 1.f) {
        Engine::GameObject& o = game.world.CreateObject("Zone", parent);
        o.transform().SetPosition(at);
        auto& box = o.AddComponent<Engine::BoxCollider>();
        box.isTrigger = true;
        box.center = {0, lift, 0};
        box.size = {10, 2, 10};
        return box;
    }
    // The shipped character made the player, as the level scene holds it.
    Engine::GameObject& Player(Engine::Vector3 at) {
        Engine::GameObject& root = game.Spawn("Character", at);
        auto& player = root.AddComponent<Game::Scripts::Character::PlayerController>();
        Engine::ContainerFor(root)->Inject(player);
        return root;
    }
    std::vector<CharacterController*> Living() const {
        std::vector<CharacterController*> out;
        for (const auto& r : spawner->enemies())
            if (r) out.push_back(r.Get());
        return out;
    }

    Engine::CompositeDisposable subscriptions;
};

}  // namespace EnemyTest
