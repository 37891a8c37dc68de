#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/core/Ref.h"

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

namespace Game::Scripts::Character {

class CharacterController;
class MiningController;

// The player's glue: drives its character from the on-screen joystick, dresses it with the inventory's
// tool, pulses the haptics on every landed swing and brings it back to where it started when it dies.
// Triggers recognise the player by this component.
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

    Engine::Ref<DamageDetector> _detector;
    Engine::Ref<MiningController> _miningController;

    Engine::Haptics* _haptics = nullptr;

    // Where the player stood at start-up: the respawn point.
    Engine::Vector3 startPos{};

    int ExecutionOrder() const override { return kExecutionOrder; }
    void VisitFields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Container& container) override;
    void Start() override;
    void Update() override;

private:
    void Respawn();
    void Redress();
};

}  // namespace Game::Scripts::Character
