#pragma once

#include <string>

#include "characters/ArmorController.h"
#include "crafting/UIWorkbenchScreen.h"

namespace Game::UI {

using ArmorCell = PieceCell<Scripts::Craft::Armor>;

// The armour workbench, opened by the forge: drag a slot's template onto the workbench, then a
// resource; the piece of that slot priced in that resource is the recipe. Unlike the tool
// workbench, cells are judged on every refill and a new template takes back an earlier verdict.
// A preview character wears every owned piece.
class UIArmorCraftScreen : public UIWorkbenchScreen<Scripts::Craft::Armor> {
public:
    UIArmorCraftScreen() : UIWorkbenchScreen("armour workbench") {}

    Engine::Ref<Scripts::Character::ArmorController> armorController;
    // Kept for the life of the screen, across closing and reopening.
    Scripts::Craft::ArmorType targetArmor = Scripts::Craft::ArmorType::None;

    void Start() override;
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    Engine::Component* Preview() const override { return armorController.Get(); }
    void DressPreview() override;
    const Scripts::Craft::Armor* GetNeededTool(const std::string& name) const override;
    void UpdateInventory() override;
    void DisableNotUsableCells();
    void OnArmorPlaced(Scripts::Craft::ArmorType slot);
};

}  // namespace Game::UI
