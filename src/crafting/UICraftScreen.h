/*
 * Declares a screen that presents one craftable piece at a time and buys it through the inventory
 * controller. The two public Fill overloads choose the piece and what the craft button does; the
 * private methods draw it, pay for it and close the screens of the flow.
 */
#pragma once

#include "crafting/UIChooseCraftCategoryScreen.h"
#include "crafting/UIChooseCraftItemScreen.h"
#include "data/IInventoryController.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UIScreen.h"

namespace Game::UI::Old {

// The older single-item craft screen: the item's icon, name and price and a craft button. A craft
// closes the whole older flow.
class UICraftScreen : public UIScreen {
public:
    // Looked up by Inject. The craft methods do nothing while it is null.
    Scripts::IInventoryController* _inventory = nullptr;
    Engine::Ref<UIChooseCraftCategoryScreen> _categoryScreen;
    Engine::Ref<UIChooseCraftItemScreen> _itemScreen;
    Engine::Ref<Engine::Button> closeBtn;
    Engine::Ref<Engine::Image> toolIcon;
    Engine::Ref<Engine::Text> toolName;
    Engine::Ref<Engine::Image> resourceForToolIcon;
    Engine::Ref<Engine::Text> resourceForToolNumber;
    Engine::Ref<Engine::Button> craftBtn;
    // Set by the Fill overload for tools and read when the button is pressed, so the tool must
    // stay alive while it is shown. Filling with armour leaves this pointer as it was; the
    // button's listener decides which of the two is bought.
    const Scripts::Craft::Tool* currentTool = nullptr;
    const Scripts::Craft::Armor* currentArmor = nullptr;
    Engine::Ref<Engine::Button> closeAll;

    void Fill(const Scripts::Craft::Tool* tool);
    void Fill(const Scripts::Craft::Armor* armor);

    void Start() override;
    void Inject(Engine::Container& container) override;
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    void ShowItem(const std::string& icon, const std::string& name, const Scripts::Craft::ToolTuple& price);
    void CraftTool();
    void CraftArmor();
    void CloseAll();
};

}  // namespace Game::UI::Old
