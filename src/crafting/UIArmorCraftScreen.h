#pragma once

#include <string>
#include <vector>

#include "characters/ArmorController.h"
#include "crafting/DraggableCell.h"
#include "crafting/WorkbenchCell.h"
#include "data/IInventoryController.h"
#include "data/InventoryConfig.h"
#include "engine/animation/Animator.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "ui/UIScreen.h"

namespace Game::UI {

// A source cell and the armour template it shows.
struct ArmorCell {
    Engine::Ref<Scripts::UI::DraggableCell> cell;
    const Scripts::Craft::Armor* tool = nullptr;

    void VisitFields(Engine::FieldVisitor& v) { v("cell", cell)("tool", tool); }
};

// The armour workbench, opened by the forge: drag a slot's template onto the workbench, then a
// resource; the piece of that slot priced in that resource is the recipe. Unlike the tool
// workbench, cells are judged on every refill and a new template takes back an earlier verdict.
// A preview character wears every owned piece.
class UIArmorCraftScreen : public UIScreen {
public:
    static int Change();

    const Configs::InventoryConfig* _config = nullptr;
    Scripts::IInventoryController* _inventoryController = nullptr;
    std::vector<Engine::Ref<Scripts::UI::DraggableCell>> resourceCells;
    std::vector<ArmorCell> toolCells;
    Engine::Ref<WorkbenchCell> toolCell;
    Engine::Ref<WorkbenchCell> resourceCell;
    Engine::Ref<Engine::Image> toolIcon;
    Engine::Ref<Engine::Button> craftBtn;
    Engine::Ref<Scripts::Character::ArmorController> armorController;
    Engine::Ref<Engine::Button> closeBtn;
    Engine::Ref<Engine::Animator> _animator;
    // Kept for the life of the screen, across closing and reopening.
    Scripts::Craft::ArmorType targetArmor = Scripts::Craft::ArmorType::None;
    std::string resName;

    void Start() override;
    void Inject(Engine::Container& container) override;
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    void UpdateInventory();
    void UpdateToolCells();
    const Scripts::Craft::Armor* GetNeededTool(const std::string& name) const;
    void ClearFields();
    void DisableNotUsableCells();
    void OnArmorPlaced(Scripts::Craft::ArmorType slot);
    void OnResourcePlaced(const std::string& name);
    void Craft();
};

}  // namespace Game::UI
