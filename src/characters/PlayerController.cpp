#include "characters/PlayerController.h"

#include "characters/CharacterController.h"
#include "characters/DamageDetector.h"
#include "characters/MiningController.h"
#include "characters/ToolController.h"
#include "data/IInventoryController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/di/Container.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/input/Haptics.h"
#include "engine/input/Joystick.h"
#include "engine/physics/CharacterMover.h"
#include "game/LevelEvents.h"

namespace Game::Scripts::Character {

namespace {
// Tools in the player's hand are shown at their authored size.
constexpr float kHandScale = 1.f;
}  // namespace

void PlayerController::VisitFields(Engine::FieldVisitor& v) {
    v("character", character)("moving", moving);
}

void PlayerController::Inject(Engine::Container& container) {
    _levelEvents = container.Resolve<Harrowmede::Infrastructure::LevelEvents>();
    _joystick = container.Resolve<Engine::Joystick>();
    _toolController = container.Resolve<Craft::ToolController>();
    _inventoryController = container.Resolve<IInventoryController>();
    _detector = container.Resolve<DamageDetector>();
    _miningController = container.Resolve<MiningController>();
    _haptics = container.Resolve<Engine::Haptics>();
}

void PlayerController::Start() {
    // Set-ups that leave these unauthored or unbound still get a working player.
    if (!character) character = GetComponent<CharacterController>();
    if (!moving) moving = GetComponent<Engine::CharacterMover>();
    if (!_toolController) _toolController = GetComponentInChildren<Craft::ToolController>(true);
    if (!_detector) _detector = GetComponentInChildren<DamageDetector>(true);
    if (!_miningController) _miningController = GetComponent<MiningController>();

    startPos = transform().position();
    if (CharacterController* c = character.Get()) {
        c->SetupDefaultData();
        c->OnCharacterDeath().Subscribe([this] { Respawn(); }).AddTo(*this);
    }
    if (_inventoryController) {
        _inventoryController->OnWeaponChange()
            .Subscribe([this](const Craft::Tool* tool) {
                if (Craft::ToolController* hand = _toolController.Get()) hand->SetTool(tool, kHandScale);
            })
            .AddTo(*this);
    }
    if (DamageDetector* detector = _detector.Get()) {
        detector->OnDamage()
            .Subscribe([this] {
                if (_haptics) _haptics->MediumPulse();
            })
            .AddTo(*this);
    }
    if (_levelEvents) _levelEvents->OnLevelLoaded().Subscribe([this] { Redress(); }).AddTo(*this);

    // The saved tool was announced before this level existed: put it in hand now.
    Redress();
}

void PlayerController::Update() {
    CharacterController* c = character.Get();
    if (!c) return;
    // Every frame, pushed or not: a released stick sends zero so the character stops.
    c->OnMovement().OnNext(_joystick ? _joystick->Direction() : Engine::Vector2{});
}

void PlayerController::Respawn() {
    transform().SetPosition(startPos);
    // Empties the hand too, through the weapon change it raises.
    if (_inventoryController) _inventoryController->ClearInventory();
    if (Engine::CharacterMover* mover = moving.Get()) {
        mover->SetEnabled(false);
        mover->SetEnabled(true);
    }
    if (CharacterController* c = character.Get()) {
        // The killing hit's knock-back would otherwise carry the player off the start point.
        c->impact = {};
        c->SetupDefaultData();
    }
}

void PlayerController::Redress() {
    Craft::ToolController* hand = _toolController.Get();
    if (!hand || !_inventoryController) return;
    // The hand shows what the inventory holds in it; an empty hand stays empty.
    hand->SetTool(_inventoryController->CurrentTool(), kHandScale);
}

}  // namespace Game::Scripts::Character

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::Character::PlayerController, PlayerController)
