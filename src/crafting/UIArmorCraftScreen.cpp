/*
 * Matches an armour slot with a resource to find the piece to craft. Placing a template sets
 * targetArmor, which then steers both the recipe lookup and the judging of the resource cells.
 * Start hooks this up on top of the base class's own start.
 */
#include "crafting/UIArmorCraftScreen.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Game::UI {

using Scripts::Craft::Armor;
using Scripts::Craft::ArmorType;

void UIArmorCraftScreen::Start() {
    UIWorkbenchScreen::Start();
    if (WorkbenchCell* slot = toolCell.Get())
        slot->OnArmorAdded().Subscribe([this](ArmorType s) { OnArmorPlaced(s); }).AddTo(*this);
}

void UIArmorCraftScreen::DressPreview() {
    if (auto* dresser = armorController.Get())
        if (_inventoryController) dresser->EquipAll(_inventoryController->Armor());
}

void UIArmorCraftScreen::UpdateInventory() {
    if (FillResourceCells() > 0) DisableNotUsableCells();
}

// Gives null without a config. The result depends on targetArmor, so the same name can lead to
// another piece after a new template.
const Armor* UIArmorCraftScreen::GetNeededTool(const std::string& name) const {
    const Armor* piece = _config ? _config->FindArmor(targetArmor, name) : nullptr;
    if (piece) Engine::Log::Info("armour workbench recipe: " + piece->name);
    return piece;
}

void UIArmorCraftScreen::DisableNotUsableCells() {
    // Before a template is placed there is no slot to judge against, so the cells keep their
    // state.
    if (targetArmor == ArmorType::None) return;
    for (const auto& cell : resourceCells)
        if (cell) cell->TryDeactivate(targetArmor);
}

// The new slot is stored first because the judging at the end reads it. The placed resource, the
// result icon and the craft button's state belong to the former slot, so they are reset.
void UIArmorCraftScreen::OnArmorPlaced(ArmorType slot) {
    targetArmor = slot;
    if (WorkbenchCell* cell = resourceCell.Get()) cell->ClearCell();
    if (Engine::Image* i = toolIcon.Get()) i->gameObject().SetActive(false);
    if (Engine::Button* b = craftBtn.Get()) b->SetInteractable(false);
    DisableNotUsableCells();
}

void UIArmorCraftScreen::VisitFields(Engine::FieldVisitor& v) {
    UIScreen::VisitFields(v);
    v("resourceCells", resourceCells)("toolCells", toolCells)("toolCell", toolCell)("resourceCell",
                                                                                    resourceCell);
    v("toolIcon", toolIcon)("craftBtn", craftBtn)("armorController", armorController)("closeBtn", closeBtn);
    v("_animator", _animator)("targetArmor", targetArmor)("resName", resName);
}

}  // namespace Game::UI

BLOCKSTEAD_COMPONENT_NAMED(Game::UI::UIArmorCraftScreen, UIArmorCraftScreen)
