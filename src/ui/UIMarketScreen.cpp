/*
 * Trades held resources for coins. Each offer is wired once at start from its row in the balance
 * tables, and a tap takes a whole bundle out of the inventory before the money is credited. Inject
 * has to run before Start, because the prices are looked up there and copied into the listeners.
 * Button state is worked out on the opening signal of the base screen, so the tap handler checks
 * the stock again for itself.
 */
#include "ui/UIMarketScreen.h"

#include <string>

#include "data/BalanceConfig.h"
#include "data/CraftResource.h"
#include "data/IInventoryController.h"
#include "data/IPlayerDataController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/di/Container.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Game::UI {

void UIMarketScreen::VisitFields(Engine::FieldVisitor& v) {
    UIScreen::VisitFields(v);
    v("btns", btns)("closeBtn", closeBtn);
}

void UIMarketScreen::Inject(Engine::Container& container) {
    _dataController = container.Resolve<Infrastructure::IPlayerDataController>();
    _inventory = container.Resolve<Scripts::IInventoryController>();
    _config = container.Resolve<const Configs::BalanceConfig>();
}

void UIMarketScreen::Start() {
    for (const BuyButton& btn : btns) FillButton(btn);
    if (Engine::Button* close = closeBtn.Get()) close->onClick.AddListener(*this, [this] { CloseScreen(); });
}

void UIMarketScreen::FillButton(const BuyButton& btn) {
    // A missing config and a missing row both give null, so both end in the warning branch below.
    const Configs::ShopResourcePrice* target = _config ? _config->ShopPriceFor(btn.Resource) : nullptr;
    Engine::Button* button = btn.btn.Get();
    if (!target || !btn.Resource) {
        // Every offer needs a row in the balance tables; one without is a set-up fault and sells nothing.
        Engine::Log::Warning("market " + gameObject().Path() + ": no price for \"" +
                             (btn.Resource ? btn.Resource->name : std::string("no resource")) + "\"");
        if (button) button->SetInteractable(false);
        return;
    }
    if (Engine::Image* icon = btn.resourceIcon.Get()) icon->SetSprite(btn.Resource->Icon);
    if (Engine::Text* name = btn.resourceName.Get()) name->SetText(btn.Resource->name);
    if (Engine::Text* price = btn.resourcePrice.Get()) price->SetText(std::to_string(target->numberOfCoins));
    if (Engine::Text* bundle = btn.numberOfResources.Get())
        bundle->SetText(std::to_string(target->numberOfResource));
    // The icon and labels are filled even where no button is assigned; only the tap and the
    // opening check need one.
    if (!button) return;

    const auto* resource = btn.Resource;
    const int coins = target->numberOfCoins;
    const int number = target->numberOfResource;
    button->onClick.AddListener(*this,
                                [this, resource, coins, number] { TryToSell(resource, coins, number); });
    // The handle is captured, not the pointer, so a button that is gone by a later opening is
    // skipped. With a bundle of 5, holding 5 enables it and holding 4 disables it.
    OnScreenOpen()
        .Subscribe([this, ref = btn.btn, resource, number] {
            if (Engine::Button* b = ref.Get())
                b->SetInteractable(_inventory && _inventory->Items().CountOf(resource) >= number);
        })
        .AddTo(*this);
}

void UIMarketScreen::TryToSell(const Scripts::InteractiveObjects::CraftResource* resource, int cost,
                               int number) {
    // The button keeps its state while the screen stays open, so a second tap can come with too
    // little left: with a bundle of 5 and 8 held, the first sale leaves 3 and the next one stops
    // here.
    if (!_inventory || _inventory->Items().CountOf(resource) < number) return;
    for (int i = 0; i < number; ++i) _inventory->RemoveItem(resource);
    if (_dataController) _dataController->IncrementMoney(cost);
}

}  // namespace Game::UI

BLOCKSTEAD_COMPONENT_NAMED(Game::UI::UIMarketScreen, UIMarketScreen)
