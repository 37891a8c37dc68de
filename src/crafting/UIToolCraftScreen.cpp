/*
 * Adds the tool-specific half of the workbench: which tool type was chosen, which resource cells
 * suit it, and what the preview character holds. Placing a tool on the template slot sets
 * targetTool, and the base class later asks GetNeededTool to combine that type with the name of
 * the placed resource. Clearing the workbench makes the resource cells active again.
 */
#include "crafting/UIToolCraftScreen.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"

namespace Game::UI {

using Scripts::Craft::Tool;
using Scripts::Craft::ToolType;

void UIToolCraftScreen::Start() {
    UIWorkbenchScreen::Start();
    if (WorkbenchCell* slot = toolCell.Get())
        slot->OnToolAdded().Subscribe([this](ToolType t) { OnToolPlaced(t); }).AddTo(*this);
}

void UIToolCraftScreen::DressPreview() {
    // Runs at the end of the base ClearFields, so after a purchase the preview is given what the
    // inventory then reports as current.
    if (auto* hand = _toolController.Get())
        hand->SetTool(_inventoryController ? _inventoryController->CurrentTool() : nullptr, 1);
}

const Tool* UIToolCraftScreen::GetNeededTool(const std::string& name) const {
    return _config ? _config->FindTool(targetTool, name) : nullptr;
}

void UIToolCraftScreen::ClearFields() {
    // The base refills the resource cells first; activating them afterwards undoes the
    // deactivation made for the previous tool type.
    UIWorkbenchScreen::ClearFields();
    ClearCells();
}

void UIToolCraftScreen::ClearCells() {
    for (const auto& cell : resourceCells)
        if (cell) cell->Activate();
}

void UIToolCraftScreen::DisableNotUsableCells() {
    for (const auto& cell : resourceCells)
        if (cell) cell->TryDeactivate(targetTool);
}

void UIToolCraftScreen::OnToolPlaced(ToolType type) {
    targetTool = type;
    // A resource already on the slot was judged against the previous type, so it is taken off and
    // has to be placed again.
    if (WorkbenchCell* slot = resourceCell.Get()) slot->ClearCell();
    DisableNotUsableCells();
}

void UIToolCraftScreen::VisitFields(Engine::FieldVisitor& v) {
    UIScreen::VisitFields(v);
    v("resourceCells", resourceCells)("toolCells", toolCells)("toolCell", toolCell)("resourceCell",
                                                                                    resourceCell);
    v("toolIcon", toolIcon)("craftBtn", craftBtn)("_toolController", _toolController)("closeBtn", closeBtn);
    v("_animator", _animator)("targetTool", targetTool)("resName", resName);
}

}  // namespace Game::UI

BLOCKSTEAD_COMPONENT_NAMED(Game::UI::UIToolCraftScreen, UIToolCraftScreen)
