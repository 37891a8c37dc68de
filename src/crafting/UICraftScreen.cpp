/*
 * Shows one tool or one armour piece with its price and buys it when the craft button is pressed.
 * Fill remembers the piece, draws it through ShowItem and points the craft button at the matching
 * craft method. That method asks the inventory to take the price and, when the purchase succeeds,
 * closes this screen together with the category and item screens that Inject looked up. Each
 * widget is tested before use, so a layout may leave one out.
 */
#include "crafting/UICraftScreen.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/di/Container.h"

namespace Game::UI::Old {

void UICraftScreen::Inject(Engine::Container& container) {
    _inventory = container.Resolve<Scripts::IInventoryController>();
    _categoryScreen =
        Engine::Ref<UIChooseCraftCategoryScreen>(container.Resolve<UIChooseCraftCategoryScreen>());
    _itemScreen = Engine::Ref<UIChooseCraftItemScreen>(container.Resolve<UIChooseCraftItemScreen>());
}

void UICraftScreen::Start() {
    if (Engine::Button* b = closeBtn.Get()) b->onClick.AddListener(*this, [this] { CloseScreen(); });
    // The same three screens close as in CloseAll, but this one goes first here and last there.
    if (Engine::Button* b = closeAll.Get())
        b->onClick.AddListener(*this, [this] {
            CloseScreen();
            if (auto* s = _categoryScreen.Get()) s->CloseScreen();
            if (auto* s = _itemScreen.Get()) s->CloseScreen();
        });
    if (Engine::Button* b = craftBtn.Get()) b->onClick.AddListener(*this, [this] { CraftTool(); });
}

// Both Fill overloads end up here, so tools and armour share the same four widgets. Each widget's
// object is switched on before it gets its content.
void UICraftScreen::ShowItem(const std::string& icon, const std::string& name,
                             const Scripts::Craft::ToolTuple& price) {
    if (Engine::Image* i = toolIcon.Get()) {
        i->gameObject().SetActive(true);
        i->SetSprite(icon);
    }
    if (Engine::Text* t = toolName.Get()) {
        t->gameObject().SetActive(true);
        t->SetText(name);
    }
    if (Engine::Image* i = resourceForToolIcon.Get()) {
        i->gameObject().SetActive(true);
        // A free price may name no resource; the sprite name is then empty and the number beside
        // it is still written.
        i->SetSprite(price.resource ? price.resource->Icon : std::string());
    }
    if (Engine::Text* t = resourceForToolNumber.Get()) {
        t->gameObject().SetActive(true);
        t->SetText(std::to_string(price.number));
    }
}

void UICraftScreen::Fill(const Scripts::Craft::Tool* tool) {
    // Stored even when null: CraftTool then returns at once, while the widgets keep what they
    // showed before.
    currentTool = tool;
    if (tool) ShowItem(tool->icon, tool->name, tool->price);
    if (Engine::Button* b = craftBtn.Get()) {
        // Start or an earlier Fill has already put a listener on this button. Without the removal,
        // one press would run several crafts, for example CraftArmor and then CraftTool for a
        // piece shown earlier.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(*this, [this] { CraftTool(); });
    }
}

void UICraftScreen::Fill(const Scripts::Craft::Armor* armor) {
    currentArmor = armor;
    if (armor) ShowItem(armor->icon, armor->name, armor->price);
    if (Engine::Button* b = craftBtn.Get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(*this, [this] { CraftArmor(); });
    }
}

void UICraftScreen::CloseAll() {
    if (auto* s = _categoryScreen.Get()) s->CloseScreen();
    if (auto* s = _itemScreen.Get()) s->CloseScreen();
    CloseScreen();
}

void UICraftScreen::CraftTool() {
    // TryToBuy comes last in the test, so nothing is paid when the inventory or the tool is
    // missing. A refused purchase leaves the screens open.
    if (!_inventory || !currentTool || !_inventory->TryToBuy(currentTool)) return;
    // Announced a second time on purpose: the older flow's listeners expect it after the purchase.
    _inventory->SetCurrentTool(currentTool);
    CloseAll();
}

void UICraftScreen::CraftArmor() {
    if (!_inventory || !currentArmor || !_inventory->TryToBuy(currentArmor)) return;
    CloseAll();
}

void UICraftScreen::VisitFields(Engine::FieldVisitor& v) {
    UIScreen::VisitFields(v);
    v("closeBtn", closeBtn)("toolIcon", toolIcon)("toolName", toolName)("resourceForToolIcon",
                                                                        resourceForToolIcon);
    v("resourceForToolNumber", resourceForToolNumber)("craftBtn", craftBtn)("closeAll", closeAll);
}

}  // namespace Game::UI::Old

BLOCKSTEAD_COMPONENT_NAMED(Game::UI::Old::UICraftScreen, UICraftScreen)
