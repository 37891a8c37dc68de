#pragma once

#include "game/CharacterData.h"
#include "game/IDamageable.h"
#include "characters/MovingCharacter.h"
#include "engine/di/Container.h"
#include "engine/events/Subject.h"

namespace Game::Scripts::Character {

// A character with hit points and armour: the player and the zombies. Every change of its stats is
// published on OnDamage; death and destruction have their own events.
class CharacterController : public MovingCharacter, public InteractiveObjects::IDamageable {
public:
    // Enemies are made from their template through the container.
    using Factory = Engine::Factory<CharacterController>;

    CharacterController();
    ~CharacterController() override;

    Engine::Observable<Engine::Unit>& OnCharacterCreation() { return onCharacterCreation_; }
    Engine::Observable<Engine::Unit>& OnCharacterDestroy() override { return onCharacterDestroy_; }
    Engine::Observable<Engine::Unit>& OnCharacterDeath() { return onCharacterDeath_; }
    Engine::Observable<CharacterData>& OnDamage() { return onDamage_; }

    CharacterData characterData{};

    // 10 hit points, no armour, view 0.
    void SetupDefaultData();
    // Starts full: the given current values are ignored.
    void SetupCustomData(CharacterData data);

    // Only a sword deals full damage to a character; anything else deals a fifth. Armour absorbs it
    // point for point first. `source` is not used.
    void GetDamage(float dmg, Craft::ToolType toolType, CharacterController* source) override;
    void Heal(float value, InteractiveObjects::HealType healType) override;
    InteractiveObjects::IDamageable* DetectionTarget() override { return this; }

    void Start() override;
    void OnDestroy() override;

private:
    Engine::Subject<Engine::Unit> onCharacterCreation_;
    Engine::Subject<Engine::Unit> onCharacterDestroy_;
    Engine::Subject<Engine::Unit> onCharacterDeath_;
    Engine::Subject<CharacterData> onDamage_;
};

}  // namespace Game::Scripts::Character
