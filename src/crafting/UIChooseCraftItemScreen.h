/*
 * Declares a screen that receives a list of tools through Fill and keeps a list of inventory
 * cells, a back button, a close-all button and a link to the category screen. UICraftScreen closes
 * it together with itself after a purchase.
 */
#pragma once

#include <vector>

#include "crafting/InventoryCell.h"
#include "crafting/UIChooseCraftCategoryScreen.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "ui/UIScreen.h"

namespace Game::UI::Old {

// The older list of the tools of one group.
class UIChooseCraftItemScreen : public UIScreen {
public:
    Engine::Ref<UIChooseCraftCategoryScreen> _categoryScreen;
    Engine::Ref<Engine::Button> backBtn;
    std::vector<Engine::Ref<Scripts::UI::InventoryCell>> toolsCells;
    Engine::Ref<Engine::Button> closeAll;

    void Fill(const std::vector<const Scripts::Craft::Tool*>& tools);

    void Start() override;
    void Inject(Engine::Container& container) override;
    void VisitFields(Engine::FieldVisitor& v) override;
};

}  // namespace Game::UI::Old
