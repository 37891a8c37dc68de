#pragma once

#include <vector>

#include "crafting/InventoryCell.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "ui/UIScreen.h"

namespace Game::UI::Old {

// One group of the category list: entry i of `tools` shows in `Cells[i]`.
struct ToolCategories {
    std::vector<Engine::Ref<Scripts::UI::InventoryCell>> Cells;
    std::vector<const Scripts::Craft::Tool*> tools;

    void VisitFields(Engine::FieldVisitor& v) { v("Cells", Cells)("tools", tools); }
};

struct ArmorCategories {
    std::vector<Engine::Ref<Scripts::UI::InventoryCell>> Cells;
    std::vector<const Scripts::Craft::Armor*> tools;

    void VisitFields(Engine::FieldVisitor& v) { v("Cells", Cells)("tools", tools); }
};

// The older list of every tool and armour piece in groups, each with its "owned" mark, its price or
// a button to the tool workbench. Refilled on every opening.
class UIChooseCraftCategoryScreen : public UIScreen {
public:
    Engine::Ref<Engine::Button> closeButton;
    std::vector<ToolCategories> toolsCategories;
    std::vector<ArmorCategories> armorCategories;

    // The first cell of tool group `index`; nullptr when there is no such cell.
    Engine::RectTransform* GetFirstToolBtn(int index) const;

    void Start() override;
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    void FillCategories();
};

}  // namespace Game::UI::Old
