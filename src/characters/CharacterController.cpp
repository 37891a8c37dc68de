#include "characters/CharacterController.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"

namespace Game::Scripts::Character {

using Craft::ToolType;
using InteractiveObjects::HealType;

namespace {
// Tools that are not swords hurt characters five times less.
constexpr float kNonSwordDivisor = 5.f;
}  // namespace

CharacterController::CharacterController() = default;
CharacterController::~CharacterController() = default;

void CharacterController::Start() {
    // Every damage detector that touches this character subscribes to its notice (a crowd round
    // the player): made now, its list is not made in the middle of play by the first to come.
    onCharacterDestroy_.Reserve(1);
    _defaultSpeed = speed;
    SetupMovement();
    onCharacterCreation_.OnNext();
}

void CharacterController::OnDestroy() {
    onCharacterDestroy_.OnNext();
}

void CharacterController::SetupDefaultData() {
    characterData = CharacterData{10, 0, 10, 0, 0};
    onDamage_.OnNext(characterData);
}

void CharacterController::SetupCustomData(CharacterData data) {
    characterData = CharacterData{data.StartHp, data.StartArmor, data.StartHp, data.StartArmor, data.view};
    onDamage_.OnNext(characterData);
}

void CharacterController::GetDamage(float dmg, ToolType toolType, CharacterController*) {
    const float effective = toolType == ToolType::Sword ? dmg : dmg / kNonSwordDivisor;
    characterData.CurrentArmor -= effective;
    if (characterData.CurrentArmor < 0) {
        // What the armour could not take goes through to the hit points.
        characterData.CurrentHp += characterData.CurrentArmor;
        characterData.CurrentArmor = 0;
    }
    onDamage_.OnNext(characterData);
    AddImpact();
    // No guard against hitting the dead: the owners react to every death event.
    if (characterData.CurrentHp <= 0) {
        onCharacterDeath_.OnNext();
        onCharacterDestroy_.OnNext();
    }
}

void CharacterController::Heal(float value, HealType healType) {
    if (healType == HealType::HP) {
        characterData.CurrentHp = std::min(characterData.CurrentHp + value, characterData.StartHp);
    } else if (healType == HealType::Armor) {
        characterData.CurrentArmor = std::min(characterData.CurrentArmor + value, characterData.StartArmor);
    }
    onDamage_.OnNext(characterData);
}

}  // namespace Game::Scripts::Character

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::Character::CharacterController, CharacterController)
