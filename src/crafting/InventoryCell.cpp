/*
 * Fills a fixed cell with either a counted resource or a craftable item. Both item overloads of
 * Fill ask the inventory for availability and hand over to FillItem, which sets the button, the
 * price and the mark for a change in availability. SetDoneStatus belongs after Fill, because for
 * an owned item it hides the price that Fill may just have shown. Cells are reused, so FillItem
 * first removes old click listeners and hides the count.
 */
#include "crafting/InventoryCell.h"

#include <algorithm>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/di/Container.h"

namespace Game::Scripts::UI {

namespace {

// Accepts null, so callers can pass the result of Ref::Get() without a check of their own.
void Show(Engine::Component* c, bool shown) {
    if (c) c->gameObject().SetActive(shown);
}

}  // namespace

void InventoryCell::Clear() {
    gameObject().SetActive(false);
    Show(icon.Get(), false);
    Show(numberOfItems.Get(), false);
    if (Engine::Button* b = btn.Get()) {
        b->SetInteractable(false);
        b->onClick.RemoveAllListeners();
    }
}

// Unlike Clear, leaves the children, the button and its listeners as they were; FillItem resets
// the listeners on the next item fill.
void InventoryCell::ClearForResourceCell() {
    gameObject().SetActive(false);
}

void InventoryCell::Fill(const InteractiveObjects::CraftResource* item, int number) {
    gameObject().SetActive(true);
    if (Engine::Image* i = icon.Get()) i->SetSprite(item ? item->Icon : std::string());
    if (Engine::Text* t = numberOfItems.Get()) t->SetText(std::to_string(number));
    Show(icon.Get(), true);
    Show(numberOfItems.Get(), true);
}

void InventoryCell::FillItem(const std::string& sprite, bool available, const Craft::ToolTuple& price,
                             Engine::Observable<Engine::Unit>& onScreenClose) {
    gameObject().SetActive(true);
    Engine::Button* b = btn.Get();
    // Without this, refilling the cell would stack listeners, and one click would call OpenScreen
    // several times.
    if (b) b->onClick.RemoveAllListeners();
    Show(numberOfItems.Get(), false);
    if (Engine::Image* i = icon.Get()) {
        i->SetSprite(sprite);
        i->gameObject().SetActive(true);
    }
    // lastState starts false, so the first fill with an available item counts as a flip and shows
    // the mark; a second fill with the same answer leaves the mark alone. A flip back to
    // unavailable shows it too.
    if (available != lastState) {
        lastState = available;
        if (Engine::GameObject* mark = newElements.Get()) mark->SetActive(true);
        // The handler runs after this call has returned, so it holds a Ref and checks that the
        // mark still exists.
        Engine::Ref<Engine::GameObject> mark = newElements;
        onScreenClose.First()
            .Subscribe([mark] {
                if (Engine::GameObject* m = mark.Get()) m->SetActive(false);
            })
            .AddTo(*this);
    }
    if (available) {
        if (b) {
            b->SetInteractable(true);
            b->onClick.AddListener(*this, [this] {
                if (auto* screen = _toolCraftScreen.Get()) screen->OpenScreen();
            });
        }
        // Hides the price that an earlier fill may have shown while the item was unavailable.
        Show(resIcon.Get(), false);
        Show(resNum.Get(), false);
        return;
    }
    if (b) b->SetInteractable(false);
    if (Engine::Image* i = resIcon.Get()) {
        i->gameObject().SetActive(true);
        i->SetSprite(price.resource ? price.resource->Icon : std::string());
    }
    if (Engine::Text* t = resNum.Get()) {
        t->gameObject().SetActive(true);
        t->SetText(std::to_string(price.number));
    }
}

void InventoryCell::Fill(const Craft::Tool* tool, Engine::Observable<Engine::Unit>& onScreenClose) {
    if (!tool) return;
    // Without an inventory the item counts as unavailable and shows its price.
    const bool available = _inventoryController && _inventoryController->IsToolAvailable(tool);
    FillItem(tool->icon, available, tool->price, onScreenClose);
}

void InventoryCell::Fill(const Craft::Armor* armor, Engine::Observable<Engine::Unit>& onScreenClose) {
    if (!armor) return;
    const bool available = _inventoryController && _inventoryController->IsToolAvailable(armor);
    FillItem(armor->icon, available, armor->price, onScreenClose);
}

// When not owned, just the mark is hidden; the price stays as Fill left it.
void InventoryCell::ShowDone(bool owned) {
    if (Engine::GameObject* mark = isDone.Get()) mark->SetActive(owned);
    if (!owned) return;
    Show(resIcon.Get(), false);
    Show(resNum.Get(), false);
}

void InventoryCell::SetDoneStatus(const Craft::Tool* tool) {
    if (!_inventoryController) return;
    const auto& owned = _inventoryController->AvailableTools();
    ShowDone(std::find(owned.begin(), owned.end(), tool) != owned.end());
}

void InventoryCell::SetDoneStatus(const Craft::Armor* armor) {
    if (!_inventoryController) return;
    const auto& owned = _inventoryController->Armor();
    ShowDone(std::find(owned.begin(), owned.end(), armor) != owned.end());
}

void InventoryCell::Inject(Engine::Container& container) {
    _toolCraftScreen =
        Engine::Ref<Game::UI::UIToolCraftScreen>(container.Resolve<Game::UI::UIToolCraftScreen>());
    _inventoryController = container.Resolve<IInventoryController>();
}

void InventoryCell::VisitFields(Engine::FieldVisitor& v) {
    v("numberOfItems", numberOfItems)("icon", icon)("btn", btn)("newElements", newElements)("isDone", isDone);
    v("resIcon", resIcon)("resNum", resNum);
}

}  // namespace Game::Scripts::UI

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::UI::InventoryCell, InventoryCell)
