/*
 * Sells potions for coins and holds the one in effect, with its speed factor, for other code to
 * read. A purchase takes the money, resets the gameplay bar, announces the potion, subscribes to
 * the timer's end to undo the effect, and closes the screen. Prices are read once at start, so
 * Inject must come first. Whether the player can pay is judged at each opening and again on the
 * tap.
 */
#include "ui/UISpecialShopScreen.h"

#include <string>

#include "data/BalanceConfig.h"
#include "data/IPlayerDataController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/di/Container.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UIGamePlayScreen.h"

namespace Game::UI {

namespace {
constexpr float kPotionScale = 2.f;
}  // namespace

void UISpecialShopScreen::VisitFields(Engine::FieldVisitor& v) {
    UIScreen::VisitFields(v);
    v("btns", btns)("closeBtn", closeBtn);
}

void UISpecialShopScreen::Inject(Engine::Container& container) {
    _dataController = container.Resolve<Infrastructure::IPlayerDataController>();
    _gamePlayScreen = container.Resolve<UIGamePlayScreen>();
    balanceConfig = container.Resolve<const Configs::BalanceConfig>();
}

void UISpecialShopScreen::Start() {
    for (const SellButton& btn : btns) FillButton(btn);
    if (Engine::Button* close = closeBtn.Get()) close->onClick.AddListener(*this, [this] { CloseScreen(); });
}

void UISpecialShopScreen::FillButton(const SellButton& btn) {
    // Icon and name come from the button's own data, so they are filled even when no price is
    // found.
    if (Engine::Image* icon = btn.sellItemIcon.Get()) icon->SetSprite(btn.potionIcon);
    if (Engine::Text* name = btn.sellItemName.Get()) name->SetText(btn.potionName);
    const Configs::PotionPrice* target =
        balanceConfig ? balanceConfig->PotionPriceFor(btn.potionType) : nullptr;
    Engine::Button* button = btn.btn.Get();
    if (!target) {
        // Every potion on offer needs a price; one without is a set-up fault and is not sold.
        Engine::Log::Warning("potion shop " + gameObject().Path() + ": no price for the potion \"" +
                             btn.potionName + "\"");
        if (button) button->SetInteractable(false);
        return;
    }
    if (Engine::Text* price = btn.sellItemPrice.Get()) price->SetText(std::to_string(target->price));
    if (!button) return;

    const int cost = target->price;
    // btn is captured by value, so the listener keeps its own copy and does not depend on the
    // reference passed in here.
    button->onClick.AddListener(*this, [this, btn, cost] { TryToBuy(btn, cost); });
    OnScreenOpen()
        .Subscribe([this, ref = btn.btn, cost] {
            // The exact price is enough: at a cost of 50, a balance of 50 enables the button and
            // 49 disables it.
            if (Engine::Button* b = ref.Get())
                b->SetInteractable(_dataController && _dataController->Money() >= cost);
        })
        .AddTo(*this);
}

void UISpecialShopScreen::TryToBuy(const SellButton& resource, int cost) {
    // The screen takes touches until its fade-out is done, so another tap can follow a purchase.
    // With 80 coins and a cost of 50, the first leaves 30 and the second returns here.
    if (!_dataController || _dataController->Money() < cost) return;
    _dataController->IncrementMoney(-cost);
    UIGamePlayScreen* gameplay = _gamePlayScreen.Get();
    if (gameplay) gameplay->ResetBar();
    PotionEffect(resource.potionType);
    if (gameplay) {
        // One end per purchase: two purchases before the end announce it twice.
        gameplay->OnTimerEnd()
            .First()
            .Subscribe([this] {
                // The handle is looked up again, because the gameplay screen may be gone by the
                // time the timer ends.
                if (UIGamePlayScreen* g = _gamePlayScreen.Get()) g->HideBar();
                // The fields are reset before the announcement, so a listener that reads them in
                // its callback finds no potion and a factor of 1.
                potionType = PotionType::None;
                scale = 1.f;
                onPotionBuy_.OnNext(PotionType::None);
            })
            .AddTo(*this);
    }
    CloseScreen();
}

void UISpecialShopScreen::PotionEffect(PotionType potion) {
    potionType = potion;
    // Assigned, not multiplied: a second potion bought while one is running replaces the type and
    // leaves the factor at 2, not 4.
    scale = kPotionScale;
    onPotionBuy_.OnNext(potion);
}

}  // namespace Game::UI

BLOCKSTEAD_COMPONENT_NAMED(Game::UI::UISpecialShopScreen, UISpecialShopScreen)
