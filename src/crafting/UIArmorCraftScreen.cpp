#include "crafting/UIArmorCraftScreen.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/di/Container.h"

namespace Game::UI {

using Scripts::Craft::Armor;
using Scripts::Craft::ArmorType;

int UIArmorCraftScreen::Change() {
    static const int id = Engine::Animator::StringToHash("Change");
    return id;
}

void UIArmorCraftScreen::Inject(Engine::Container& container) {
    _config = container.Resolve<const Configs::InventoryConfig>();
    _inventoryController = container.Resolve<Scripts::IInventoryController>();
}

void UIArmorCraftScreen::Start() {
    UpdateInventory();
    if (Engine::Button* b = closeBtn.Get()) b->onClick.AddListener(*this, [this] { CloseScreen(); });
    if (Engine::Button* b = craftBtn.Get()) b->onClick.AddListener(*this, [this] { Craft(); });
    OnScreenOpen().Subscribe([this] { ClearFields(); }).AddTo(*this);
    OnScreenClose()
        .Subscribe([this] {
            if (auto* dresser = armorController.Get()) dresser->gameObject().SetActive(false);
        })
        .AddTo(*this);
    if (_inventoryController)
        _inventoryController->OnItemsChange().Subscribe([this] { UpdateInventory(); }).AddTo(*this);
    UpdateToolCells();
    if (WorkbenchCell* slot = toolCell.Get())
        slot->OnArmorAdded().Subscribe([this](ArmorType s) { OnArmorPlaced(s); }).AddTo(*this);
    if (WorkbenchCell* slot = resourceCell.Get())
        slot->OnResourcesAdded()
            .Subscribe([this](const std::string& n) { OnResourcePlaced(n); })
            .AddTo(*this);
}

void UIArmorCraftScreen::UpdateInventory() {
    for (const auto& cell : resourceCells)
        if (cell) cell->Clear();
    if (!_inventoryController) return;
    std::size_t i = 0;
    for (const auto& [resource, count] : _inventoryController->Items()) {
        if (i >= resourceCells.size()) {
            Engine::Log::Warning("armour workbench has " + std::to_string(resourceCells.size()) +
                                 " resource cells, too few for the kinds held");
            break;
        }
        if (auto* cell = resourceCells[i].Get()) cell->Fill(resource, count);
        ++i;
        DisableNotUsableCells();
    }
}

void UIArmorCraftScreen::UpdateToolCells() {
    for (const ArmorCell& c : toolCells)
        if (auto* cell = c.cell.Get()) cell->Fill(c.tool);
}

const Armor* UIArmorCraftScreen::GetNeededTool(const std::string& name) const {
    if (!_config) return nullptr;
    for (const Armor* a : _config->armors)
        if (a && a->price.resource && a->price.resource->name == name && a->armorType == targetArmor) {
            Engine::Log::Info("armour workbench recipe: " + a->name);
            return a;
        }
    return nullptr;
}

void UIArmorCraftScreen::ClearFields() {
    if (auto* dresser = armorController.Get()) dresser->gameObject().SetActive(true);
    UpdateInventory();
    if (WorkbenchCell* slot = toolCell.Get()) slot->ClearCell();
    if (WorkbenchCell* slot = resourceCell.Get()) slot->ClearCell();
    if (Engine::Button* b = craftBtn.Get()) b->SetInteractable(false);
    if (Engine::Image* i = toolIcon.Get()) i->gameObject().SetActive(false);
    if (auto* dresser = armorController.Get())
        if (_inventoryController) dresser->EquipAll(_inventoryController->Armor());
}

void UIArmorCraftScreen::DisableNotUsableCells() {
    if (targetArmor == ArmorType::None) return;
    for (const auto& cell : resourceCells)
        if (cell) cell->TryDeactivate(targetArmor);
}

void UIArmorCraftScreen::OnArmorPlaced(ArmorType slot) {
    targetArmor = slot;
    if (WorkbenchCell* cell = resourceCell.Get()) cell->ClearCell();
    if (Engine::Image* i = toolIcon.Get()) i->gameObject().SetActive(false);
    if (Engine::Button* b = craftBtn.Get()) b->SetInteractable(false);
    DisableNotUsableCells();
}

void UIArmorCraftScreen::OnResourcePlaced(const std::string& name) {
    resName = name;
    const Armor* piece = GetNeededTool(name);
    if (!piece || !_inventoryController) return;
    WorkbenchCell* slot = resourceCell.Get();
    if (!_inventoryController->IsToolAvailable(piece)) {
        if (slot) slot->BadResult(piece->price);
        return;
    }
    if (Engine::Image* i = toolIcon.Get()) {
        i->gameObject().SetActive(true);
        i->SetSprite(piece->icon);
        i->SetNativeSize();
    }
    if (Engine::Button* b = craftBtn.Get()) b->SetInteractable(true);
    if (slot) slot->GoodResult(piece->price);
}

void UIArmorCraftScreen::Craft() {
    const Armor* piece = GetNeededTool(resName);
    if (!piece || !_inventoryController) return;
    // As on the tool workbench: never pay a second time for a piece already owned.
    if (!_inventoryController->IsToolAvailable(piece)) return;
    if (!_inventoryController->TryToBuy(piece)) return;
    if (Engine::Animator* a = _animator.Get()) a->SetTrigger(Change());
    ClearFields();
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
