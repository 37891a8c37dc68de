#pragma once

#include <string>
#include <vector>

#include "characters/ToolController.h"
#include "crafting/DraggableCell.h"
#include "crafting/WorkbenchCell.h"
#include "data/IInventoryController.h"
#include "data/InventoryConfig.h"
#include "engine/animation/Animator.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "ui/IToolCraftScreen.h"
#include "ui/UIScreen.h"

namespace Game::UI {

// A source cell and the tool template it shows.
struct ToolCell {
    Engine::Ref<Scripts::UI::DraggableCell> cell;
    const Scripts::Craft::Tool* tool = nullptr;

    void VisitFields(Engine::FieldVisitor& v) { v("cell", cell)("tool", tool); }
};

// The tool workbench: drag a tool template onto the workbench to choose the type, then a resource
// to choose the material; the tool of that type priced in that resource is the recipe, and the
// craft button buys it. A preview character holds the current tool.
class UIToolCraftScreen : public UIScreen, public IToolCraftScreen {
public:
    UIScreen& Screen() override { return *this; }

    static int Change();

    const Configs::InventoryConfig* _config = nullptr;
    Scripts::IInventoryController* _inventoryController = nullptr;
    std::vector<Engine::Ref<Scripts::UI::DraggableCell>> resourceCells;
    std::vector<ToolCell> toolCells;
    Engine::Ref<WorkbenchCell> toolCell;
    Engine::Ref<WorkbenchCell> resourceCell;
    Engine::Ref<Engine::Image> toolIcon;
    Engine::Ref<Engine::Button> craftBtn;
    Engine::Ref<Scripts::Craft::ToolController> _toolController;
    Engine::Ref<Engine::Button> closeBtn;
    Engine::Ref<Engine::Animator> _animator;
    // Kept across closing and reopening: a resource dropped before any tool on a later opening is
    // judged against the type placed last.
    Scripts::Craft::ToolType targetTool = Scripts::Craft::ToolType::None;
    std::string resName;

    void Start() override;
    void Inject(Engine::Container& container) override;
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    void UpdateInventory();
    void UpdateToolCells();
    const Scripts::Craft::Tool* GetNeededTool(const std::string& name) const;
    void ClearFields();
    void ClearCells();
    void DisableNotUsableCells();
    void OnToolPlaced(Scripts::Craft::ToolType type);
    void OnResourcePlaced(const std::string& name);
    void Craft();
};

}  // namespace Game::UI
