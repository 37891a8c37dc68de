/*
 * Prices the helper offers and takes the money for a purchase. The hired list arrives through
 * OnHelpersInformationUpdate, and each arrival refills the offers from a copy of it. A click leads
 * to TryToBuy, which charges the player and raises onHelperBuy_; the next price appears once a
 * subscriber has recorded the helper and sent the longer list. Apart from that, completed
 * buildings reveal the offers after the first, and a level load hides them again.
 */
#include "helpers/UIHelpersShopScreen.h"

#include <algorithm>

#include "data/BalanceConfig.h"
#include "data/CraftResource.h"
#include "data/IPlayerDataController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/di/Container.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/LevelEvents.h"

namespace Game::UI {

using Scripts::InteractiveObjects::CraftResource;

void HelperSellButton::VisitFields(Engine::FieldVisitor& v) {
    v("resource", resource)("btn", btn)("cost", cost)("sellItemIcon", sellItemIcon);
    v("sellItemName", sellItemName)("sellItemPrice", sellItemPrice);
}

void UIHelpersShopScreen::VisitFields(Engine::FieldVisitor& v) {
    UIScreen::VisitFields(v);
    v("btns", btns)("closeBtn", closeBtn);
}

void UIHelpersShopScreen::Inject(Engine::Container& container) {
    _dataController = container.Resolve<Infrastructure::IPlayerDataController>();
    // Only a starting value, which a level's building may replace. FillButton reads it when a list
    // arrives, so a replacement shows no effect before the next list.
    balanceConfig = container.Resolve<const Configs::BalanceConfig>();
    _levelEvents = container.Resolve<Harrowmede::Infrastructure::LevelEvents>();
}

void UIHelpersShopScreen::Start() {
    if (Engine::Button* close = closeBtn.Get()) close->onClick.AddListener(*this, [this] { CloseScreen(); });
    OnHelpersInformationUpdate
        .Subscribe([this](const std::vector<std::string>& list) {
            data = list;
            for (HelperSellButton& btn : btns) FillButton(btn);
        })
        .AddTo(*this);
    ClearBtns();
    if (_levelEvents) {
        _levelEvents->OnLevelLoaded().Subscribe([this] { ClearBtns(); }).AddTo(*this);
        _levelEvents->OnBuildingComplete()
            .Subscribe([this](const Scripts::InteractiveObjects::Building& building) {
                // The distance from kFirstZoneValue is the offer's index: a building two above it
                // opens btns[2]. Buildings below it give a negative index and are ignored, and
                // index 0 needs no opening because ClearBtns never hides it.
                const int k = static_cast<int>(building) - kFirstZoneValue;
                // A level with fewer offers than zones simply has nothing to open for the rest.
                if (k >= 1 && k < static_cast<int>(btns.size()))
                    if (Engine::Button* button = btns[static_cast<std::size_t>(k)].btn.Get())
                        button->gameObject().SetActive(true);
            })
            .AddTo(*this);
    }
}

void UIHelpersShopScreen::ClearBtns() {
    // Starts at 1, leaving the first offer as it is.
    for (std::size_t i = 1; i < btns.size(); ++i)
        if (Engine::Button* button = btns[i].btn.Get()) button->gameObject().SetActive(false);
}

void UIHelpersShopScreen::FillButton(HelperSellButton& btn) {
    Engine::Button* button = btn.btn.Get();
    if (!button) return;
    // The button is refilled at every list update; without this, listeners from earlier fills
    // would stay and one click could charge several times.
    button->onClick.RemoveAllListeners();
    const CraftResource* res = btn.resource;
    if (!res) return;
    if (Engine::Image* icon = btn.sellItemIcon.Get()) icon->SetSprite(res->Icon);
    if (Engine::Text* name = btn.sellItemName.Get()) name->SetText(res->name);
    const Configs::HelperPrice* target = balanceConfig ? balanceConfig->HelperPriceFor(res) : nullptr;
    if (!target || target->coins.empty()) {
        // Nothing to charge: the offer cannot be bought rather than given away.
        Engine::Log::Warning("Helpers shop: no helper price for \"" + res->name +
                             "\"; the offer is disabled");
        button->SetInteractable(false);
        if (Engine::Text* price = btn.sellItemPrice.Get()) price->SetText("-");
        return;
    }
    // Only helpers for this same resource count. With coins of 100, 200 and 300, the first helper
    // costs 100, the second 200, and the third and all later ones 300, as the clamp stops at the
    // last entry. The empty table was ruled out above, so last is at least 0.
    const auto hired = std::count(data.begin(), data.end(), res->name);
    const auto last = static_cast<std::ptrdiff_t>(target->coins.size()) - 1;
    const int cost = target->coins[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(hired, 0, last))];
    if (Engine::Text* price = btn.sellItemPrice.Get()) price->SetText(std::to_string(cost));
    // Undoes the disabling from an earlier fill that found no price.
    button->SetInteractable(true);
    // Points into btns, so the list must not be resized while this listener is attached. The cost
    // is captured by value, which makes the amount charged the one shown.
    const HelperSellButton* offer = &btn;
    button->onClick.AddListener(*this, [this, offer, cost] { TryToBuy(*offer, cost); });
}

void UIHelpersShopScreen::TryToBuy(const HelperSellButton& btn, int cost) {
    // Money equal to the cost is enough; with less, nothing is charged and the screen stays open.
    if (!_dataController || _dataController->Money() < cost) return;
    // Charged before the event, so subscribers already see the reduced balance.
    _dataController->IncrementMoney(-cost);
    onHelperBuy_.OnNext(btn.resource);
    CloseScreen();
}

}  // namespace Game::UI

BLOCKSTEAD_COMPONENT_NAMED(Game::UI::UIHelpersShopScreen, UIHelpersShopScreen)
