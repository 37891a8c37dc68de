#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

class DamageDetector;

namespace Engine {
class CharacterMover;
class Haptics;
class Joystick;
}  // namespace Engine
namespace Harrowmede::Infrastructure {
class LevelEvents;
}
namespace Game::Scripts {
class IInventoryController;
}
namespace Game::Scripts::Craft {
class ToolController;
}
namespace Game::UI {
class UIGamePlayScreen;
class UISpecialShopScreen;
}  // namespace Game::UI

namespace Game::Scripts::Character {

class ArmorController;
class CharacterController;
class MiningController;

// The player's glue: drives its character from the on-screen joystick, dresses it with the inventory's
// tool and armour, applies the potions of the potion shop until the gameplay timer ends them, gives the
// player its bar, pulses the haptics on every landed swing and brings it back to where it started when
// it dies. Triggers recognise the player by this component.
class PlayerController : public Engine::Component {
public:
    // Starts before the character, so the character's own start-up already finds its owner listening.
    static constexpr int kExecutionOrder = -50;

    Harrowmede::Infrastructure::LevelEvents* _levelEvents = nullptr;
    Engine::Joystick* _joystick = nullptr;
    // Authored; the character on the same object when left empty.
    Engine::Ref<CharacterController> character;
    Engine::Ref<Craft::ToolController> _toolController;
    IInventoryController* _inventoryController = nullptr;
    // Authored; the mover on the same object when left empty. Switched off and on to take a teleport.
    Engine::Ref<Engine::CharacterMover> moving;

    Engine::Ref<Game::UI::UISpecialShopScreen> _potionShop;
    Engine::Ref<Game::UI::UIGamePlayScreen> _gamePlayScreen;
    Engine::Ref<DamageDetector> _detector;
    Engine::Ref<MiningController> _miningController;
    // Authored; the one on the same object when left empty.
    Engine::Ref<ArmorController> _armorController;

    Engine::Haptics* haptics_ = nullptr;

    // Where the player stood at start-up: the respawn point.
    Engine::Vector3 startPos{};

    int ExecutionOrder() const override { return kExecutionOrder; }
    void VisitFields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Container& container) override;
    void Start() override;
    void Update() override;

private:
    void UpdateArmor();
    void Respawn();
    void Redress();
};

}  // namespace Game::Scripts::Character
