/*
 * Turns each configured button into a sale of one resource unit for coins. It shares the BuyButton
 * type with the market, but here `cost` is what the player receives. Start fills the buttons once
 * and attaches their clicks, using the services Inject resolved; after that each click runs
 * through TryToSell.
 */
#include "ui/UIGoldFactoryScreen.h"

#include <string>

#include "data/CraftResource.h"
#include "data/IInventoryController.h"
#include "data/IPlayerDataController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/di/Container.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Game::UI {

void UIGoldFactoryScreen::VisitFields(Engine::FieldVisitor& v) {
    UIScreen::VisitFields(v);
    v("btns", btns)("closeBtn", closeBtn);
}

void UIGoldFactoryScreen::Inject(Engine::Container& container) {
    _dataController = container.Resolve<Infrastructure::IPlayerDataController>();
    _inventory = container.Resolve<Scripts::IInventoryController>();
}

void UIGoldFactoryScreen::Start() {
    for (const BuyButton& btn : btns) FillButton(btn);
    if (Engine::Button* close = closeBtn.Get()) close->onClick.AddListener(*this, [this] { CloseScreen(); });
}

void UIGoldFactoryScreen::FillButton(const BuyButton& btn) {
    if (btn.Resource) {
        if (Engine::Image* icon = btn.resourceIcon.Get()) icon->SetSprite(btn.Resource->Icon);
        if (Engine::Text* name = btn.resourceName.Get()) name->SetText(btn.Resource->name);
    }
    if (Engine::Text* price = btn.resourcePrice.Get()) price->SetText(std::to_string(btn.cost));
    // Resource and cost are copied into the handler, so a click uses the values from Start and
    // does not reach back into `btns`.
    if (Engine::Button* button = btn.btn.Get())
        button->onClick.AddListener(
            *this, [this, resource = btn.Resource, cost = btn.cost] { TryToSell(resource, cost); });
}

void UIGoldFactoryScreen::TryToSell(const Scripts::InteractiveObjects::CraftResource* resource, int cost) {
    // Removal comes first and its result decides the payment: with a cost of 5, a click that
    // removes a unit adds 5 coins, and one that removes nothing adds none.
    if (!_inventory || !_inventory->TryToRemoveItem(resource)) return;
    if (_dataController) _dataController->IncrementMoney(cost);
}

}  // namespace Game::UI

BLOCKSTEAD_COMPONENT_NAMED(Game::UI::UIGoldFactoryScreen, UIGoldFactoryScreen)
