#include "characters/PlayerController.h"

#include "characters/ArmorController.h"
#include "characters/CharacterController.h"
#include "characters/DamageDetector.h"
#include "characters/MiningController.h"
#include "characters/ToolController.h"
#include "data/IInventoryController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/di/Container.h"
#include "engine/input/Haptics.h"
#include "engine/input/Joystick.h"
#include "engine/physics/CharacterMover.h"
#include "game/LevelEvents.h"
#include "ui/UIGamePlayScreen.h"
#include "ui/UISpecialShopScreen.h"

namespace Game::Scripts::Character {

namespace {
// Tools in the player's hand are shown at their authored size.
constexpr float kHandScale = 1.f;
}  // namespace

void PlayerController::VisitFields(Engine::FieldVisitor& v) {
    v("character", character)("moving", moving)("_armorController", _armorController);
}

void PlayerController::Inject(Engine::Container& container) {
    _levelEvents = container.Resolve<Harrowmede::Infrastructure::LevelEvents>();
    _joystick = container.Resolve<Engine::Joystick>();
    _toolController = container.Resolve<Craft::ToolController>();
    _inventoryController = container.Resolve<IInventoryController>();
    _potionShop = container.Resolve<Game::UI::UISpecialShopScreen>();
    _gamePlayScreen = container.Resolve<Game::UI::UIGamePlayScreen>();
    _detector = container.Resolve<DamageDetector>();
    _miningController = container.Resolve<MiningController>();
    haptics_ = container.Resolve<Engine::Haptics>();
}

void PlayerController::Start() {
    using Game::UI::PotionType;
    // Set-ups that leave these unauthored or unbound still get a working player.
    if (!character) character = GetComponent<CharacterController>();
    if (!moving) moving = GetComponent<Engine::CharacterMover>();
    if (!_toolController) _toolController = GetComponentInChildren<Craft::ToolController>(true);
    if (!_detector) _detector = GetComponentInChildren<DamageDetector>(true);
    if (!_miningController) _miningController = GetComponent<MiningController>();
    if (!_armorController) _armorController = GetComponent<ArmorController>();

    startPos = transform().position();
    CharacterController* c = character.Get();
    if (c) {
        c->SetupDefaultData();
        c->OnCharacterDeath().Subscribe([this] { Respawn(); }).AddTo(*this);
        // This start-up runs before the character's own (see kExecutionOrder), so the creation it
        // announces there finds us listening and the player gets its bar.
        c->OnCharacterCreation()
            .Subscribe([this] {
                Game::UI::UIGamePlayScreen* screen = _gamePlayScreen.Get();
                if (CharacterController* self = character.Get(); screen && self) screen->AddBar(*self, false);
            })
            .AddTo(*this);
    }
    if (_inventoryController) {
        _inventoryController->OnWeaponChange()
            .Subscribe([this](const Craft::Tool* tool) {
                if (Craft::ToolController* hand = _toolController.Get()) hand->SetTool(tool, kHandScale);
            })
            .AddTo(*this);
        _inventoryController->OnArmorEquip().Subscribe([this] { UpdateArmor(); }).AddTo(*this);
    }
    if (Game::UI::UISpecialShopScreen* shop = _potionShop.Get()) {
        // A potion's end (None) matches none of these: the gameplay timer's end undoes them.
        shop->OnPotionBuy()
            .Where([](const PotionType& p) { return p == PotionType::Speed; })
            .Subscribe([this] {
                if (CharacterController* self = character.Get())
                    if (Game::UI::UISpecialShopScreen* s = _potionShop.Get()) self->ScaleSpeed(s->scale);
                if (MiningController* mining = _miningController.Get()) mining->Potion(PotionType::Speed, 1);
            })
            .AddTo(*this);
        shop->OnPotionBuy()
            .Where([](const PotionType& p) { return p == PotionType::Mining; })
            .Subscribe([this] {
                if (MiningController* mining = _miningController.Get()) mining->Potion(PotionType::Mining, 2);
            })
            .AddTo(*this);
        shop->OnPotionBuy()
            .Where([](const PotionType& p) { return p == PotionType::Attack; })
            .Subscribe([this] {
                if (MiningController* mining = _miningController.Get()) mining->Potion(PotionType::Attack, 2);
            })
            .AddTo(*this);
    }
    if (Game::UI::UIGamePlayScreen* screen = _gamePlayScreen.Get()) {
        // Published every frame once the timer is out; it only restores defaults, so that is harmless.
        screen->OnTimerEnd()
            .Subscribe([this] {
                if (MiningController* mining = _miningController.Get()) mining->Potion(PotionType::None, 1);
                if (CharacterController* self = character.Get()) self->DefaultSpeed();
            })
            .AddTo(*this);
    }
    if (DamageDetector* detector = _detector.Get()) {
        detector->OnDamage()
            .Subscribe([this] {
                if (haptics_) haptics_->MediumPulse();
            })
            .AddTo(*this);
    }
    if (_levelEvents) _levelEvents->OnLevelLoaded().Subscribe([this] { Redress(); }).AddTo(*this);

    // The level-loaded announcement went out before this level existed (the load is requested then):
    // dress the player from the saved inventory now.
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

void PlayerController::UpdateArmor() {
    ArmorController* armour = _armorController.Get();
    CharacterController* c = character.Get();
    if (!armour || !c || !_inventoryController) return;
    const float total = armour->EquipAll(_inventoryController->Armor());
    // Starts the character full: an armour change also heals.
    c->SetupCustomData(
        {c->characterData.StartHp, total, c->characterData.StartHp, total, c->characterData.view});
}

void PlayerController::Redress() {
    UpdateArmor();
    // The hand shows what the inventory holds in it, so a player who comes back to the game holding a
    // crafted axe finds it in hand; an empty hand stays empty.
    Craft::ToolController* hand = _toolController.Get();
    if (!hand || !_inventoryController) return;
    hand->SetTool(_inventoryController->CurrentTool(), kHandScale);
}

}  // namespace Game::Scripts::Character

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::Character::PlayerController, PlayerController)
