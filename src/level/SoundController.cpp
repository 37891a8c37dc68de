/*
 * Turns events from the game's own streams into calls to the audio module. Inject stores the
 * services, and Initialize, which must run after it, reads the starting money, units and level
 * before subscribing, so later changes are judged against a real baseline. Listeners on global
 * streams live in subscriptions_; those on props and characters are tied to those objects and
 * reach back through self_. Settling mutes the pickup and building sounds for a few frames around
 * a level load.
 */
#include "level/SoundController.h"

#include "characters/CharacterController.h"
#include "characters/PlayerController.h"
#include "crafting/UIArmorCraftScreen.h"
#include "crafting/UIToolCraftScreen.h"
#include "data/IInventoryController.h"
#include "data/IPlayerDataController.h"
#include "engine/audio/Sound.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/UIModule.h"
#include "game/LevelEvents.h"
#include "ui/UISpecialShopScreen.h"
#include "world/ResourcePropsElement.h"

namespace Game::Infrastructure {
namespace {

// Adds up the counts over all resources, so a swap leaves the total unchanged: 5 of one and 3 of
// another make 8, as do 4 and 4.
std::int32_t Units(const Scripts::ItemCounts& items) {
    std::int32_t n = 0;
    for (const auto& [resource, count] : items) n += count;
    return n;
}

}  // namespace

SoundController::SoundController(Engine::World& world)
    : world_(world), self_(std::make_shared<SoundController*>(this)) {}

// self_ is emptied before the subscriptions go, so a prop or character handler that runs
// afterwards finds a null pointer.
SoundController::~SoundController() {
    *self_ = nullptr;
    subscriptions_.Dispose();
}

void SoundController::Inject(Engine::Container& container) {
    container_ = &container;
    levelEvents_ = container.Resolve<Harrowmede::Infrastructure::LevelEvents>();
    inventory_ = container.Resolve<Scripts::IInventoryController>();
    playerData_ = container.Resolve<IPlayerDataController>();
}

// True on the load frame and the two after it: a load at frame 100 covers 100 to 102, and 103 is
// play again. The -1 start value means no load has been seen.
bool SoundController::Settling() const {
    return levelLoadedFrame_ >= 0 && world_.frameCount() <= levelLoadedFrame_ + 2;
}

void SoundController::Play(const char* effect) {
    world_.Module<Engine::Audio::Sound>().Play(effect);
}

void SoundController::Initialize() {
    // The main scene's start asks for the saved level's scene before we are here to hear it.
    levelLoadedFrame_ = world_.frameCount();
    world_.Module<Engine::UIModule>().OnButtonClick().Subscribe([this](Engine::Button*) { Play("button"); })
        .AddTo(subscriptions_);
    world_.OnSceneLoaded()
        .Subscribe([this](Engine::Scene* scene) {
            if (scene && scene->name() != "main") WatchLevel(*scene);
        })
        .AddTo(subscriptions_);

    if (playerData_) {
        money_ = playerData_->Money();
        level_ = playerData_->Level();
        playerData_->OnMoneyUpdate()
            .Subscribe([this] {
                const std::int32_t now = playerData_->Money();
                if (now > money_) Play("coin");
                if (now < money_) Play("pay");
                money_ = now;
            })
            .AddTo(subscriptions_);
    }
    if (inventory_) {
        units_ = Units(inventory_->Items());
        inventory_->OnItemsChange()
            .Subscribe([this](const Scripts::ItemCounts& items) {
                const std::int32_t now = Units(items);
                // A new level's fresh inventory is no pickup.
                if (now > units_ && !Settling()) Play("pickup");
                // Stored even while settling, otherwise the first change after a load would be
                // measured against the previous level's total.
                units_ = now;
            })
            .AddTo(subscriptions_);
        // A weapon or armour change is heard only while at least one workbench counts as open when
        // the event arrives.
        auto crafted = [this] {
            if (workbenchesOpen_ > 0) Play("craft");
        };
        inventory_->OnWeaponChange().Subscribe([crafted](const auto*) { crafted(); }).AddTo(subscriptions_);
        inventory_->OnArmorEquip().Subscribe(crafted).AddTo(subscriptions_);
    }
    if (container_) {
        auto watchBench = [this](Game::UI::UIScreen* screen) {
            if (!screen) return;
            screen->OnScreenOpen().Subscribe([this] { ++workbenchesOpen_; }).AddTo(subscriptions_);
            // The count drops when closing starts, and is held at 0 so that a close with no
            // counted open cannot make it negative and mute later crafting.
            screen->OnScreenCloseStart()
                .Subscribe([this] { workbenchesOpen_ = std::max(0, workbenchesOpen_ - 1); })
                .AddTo(subscriptions_);
        };
        watchBench(container_->Resolve<Game::UI::UIToolCraftScreen>());
        watchBench(container_->Resolve<Game::UI::UIArmorCraftScreen>());
        for (auto* shop : container_->ResolveAll<Game::UI::UISpecialShopScreen>())
            shop->OnPotionBuy()
                .Subscribe([this](Game::UI::PotionType potion) {
                    // The shop also announces a potion wearing off, as None.
                    if (potion != Game::UI::PotionType::None) Play("potion");
                })
                .AddTo(subscriptions_);
    }
    if (levelEvents_) {
        levelEvents_->OnLevelLoaded()
            .Subscribe([this] {
                // Without player data the level compares equal to itself, so no portal plays;
                // loading the same level again is silent too.
                const std::int32_t level = playerData_ ? playerData_->Level() : level_;
                if (level != level_) Play("portal");
                level_ = level;
                // The scene comes at the next tick, and its buildings announce their restored state.
                levelLoadedFrame_ = world_.frameCount();
            })
            .AddTo(subscriptions_);
        levelEvents_->OnBuildingComplete()
            .Subscribe([this](auto) {
                // Buildings restored as complete announce it while their level starts: no fanfare.
                if (!Settling()) Play("build_complete");
            })
            .AddTo(subscriptions_);
        levelEvents_->OnEnemiesActivate()
            .Subscribe([this] {
                // Scans the whole scene again; characters already in watched_ are skipped, so they
                // get no second handler.
                if (Engine::Scene* level = world_.activeScene()) WatchCharacters(*level);
            })
            .AddTo(subscriptions_);
    }
    // The start scene may be live already.
    for (int i = 0; i < world_.sceneCount(); ++i)
        if (Engine::Scene* scene = world_.GetSceneAt(i); scene && scene->name() != "main") WatchLevel(*scene);
}

void SoundController::WatchLevel(Engine::Scene& scene) {
    levelLoadedFrame_ = world_.frameCount();
    // The handlers belong to the props and may outlive this controller, so they hold a weak
    // pointer and not this. The captured effect is a string literal, whose storage lasts for the
    // whole run.
    std::weak_ptr<SoundController*> self = self_;
    using Scripts::InteractiveObjects::ResourcePropsElement;
    for (ResourcePropsElement* prop : scene.FindObjectsOfType<ResourcePropsElement>(true)) {
        const char* effect = prop->effectiveType == Scripts::Craft::ToolType::Axe ? "chop" : "rock_hit";
        prop->OnDamage()
            .Subscribe([self, effect](float) {
                if (auto s = self.lock(); s && *s) (*s)->Play(effect);
            })
            .AddTo(*prop);
    }
    WatchCharacters(scene);
}

void SoundController::WatchCharacters(Engine::Scene& scene) {
    using Scripts::Character::CharacterController;
    // Entries whose character is gone are dropped first, so the list does not grow from level to
    // level.
    std::erase_if(watched_, [](const Engine::Ref<CharacterController>& c) { return !c; });
    std::weak_ptr<SoundController*> self = self_;
    for (CharacterController* c : scene.FindObjectsOfType<CharacterController>(true)) {
        bool known = false;
        for (const auto& w : watched_) known = known || w.Get() == c;
        if (known) continue;
        watched_.emplace_back(c);
        const bool player = c->GetComponentInParent<Scripts::Character::PlayerController>() != nullptr;
        const char* hit = player ? "player_hit" : "zombie_hit";
        // Every change of the stats comes through here (a heal, a fresh setup with new maxima): only a
        // loss under the same maxima is a hit.
        c->OnDamage()
            .Subscribe([self, hit, last = c->characterData](const Scripts::Character::CharacterData& d) mutable {
                // Health and armour are summed, so damage soaked by armour counts: 80 + 20 falling
                // to 80 + 5 is a hit. A change of StartHp from 100 to 120 is not, whatever the
                // current values do.
                const bool lost = d.StartHp == last.StartHp && d.StartArmor == last.StartArmor &&
                                  d.CurrentHp + d.CurrentArmor < last.CurrentHp + last.CurrentArmor;
                // Updated on every change, heard or not, so a heal becomes the baseline for the
                // next loss.
                last = d;
                if (auto s = self.lock(); lost && s && *s) (*s)->Play(hit);
            })
            .AddTo(*c);
        if (!player)
            c->OnCharacterDeath()
                .Subscribe([self] {
                    if (auto s = self.lock(); s && *s) (*s)->Play("zombie_death");
                })
                .AddTo(*c);
    }
}

}  // namespace Game::Infrastructure
