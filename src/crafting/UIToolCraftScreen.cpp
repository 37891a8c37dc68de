#include "crafting/UIToolCraftScreen.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/di/Container.h"

namespace Game::UI {

using Scripts::Craft::Tool;
using Scripts::Craft::ToolType;

int UIToolCraftScreen::Change() {
    static const int id = Engine::Animator::StringToHash("Change");
    return id;
}

void UIToolCraftScreen::Inject(Engine::Container& container) {
    _config = container.Resolve<const Configs::InventoryConfig>();
    _inventoryController = container.Resolve<Scripts::IInventoryController>();
}

void UIToolCraftScreen::Start() {
    UpdateInventory();
    if (Engine::Button* b = closeBtn.Get()) b->onClick.AddListener(*this, [this] { CloseScreen(); });
    if (Engine::Button* b = craftBtn.Get()) b->onClick.AddListener(*this, [this] { Craft(); });
    OnScreenOpen().Subscribe([this] { ClearFields(); }).AddTo(*this);
    OnScreenClose()
        .Subscribe([this] {
            if (auto* hand = _toolController.Get()) hand->gameObject().SetActive(false);
        })
        .AddTo(*this);
    if (_inventoryController)
        _inventoryController->OnItemsChange().Subscribe([this] { UpdateInventory(); }).AddTo(*this);
    UpdateToolCells();
    if (WorkbenchCell* slot = toolCell.Get())
        slot->OnToolAdded().Subscribe([this](ToolType t) { OnToolPlaced(t); }).AddTo(*this);
    if (WorkbenchCell* slot = resourceCell.Get())
        slot->OnResourcesAdded()
            .Subscribe([this](const std::string& n) { OnResourcePlaced(n); })
            .AddTo(*this);
}

void UIToolCraftScreen::UpdateInventory() {
    for (const auto& cell : resourceCells)
        if (cell) cell->Clear();
    if (!_inventoryController) return;
    std::size_t i = 0;
    for (const auto& [resource, count] : _inventoryController->Items()) {
        if (i >= resourceCells.size()) {
            Engine::Log::Warning("tool workbench has " + std::to_string(resourceCells.size()) +
                                 " resource cells, too few for the kinds held");
            break;
        }
        if (auto* cell = resourceCells[i].Get()) cell->Fill(resource, count);
        ++i;
    }
}

void UIToolCraftScreen::UpdateToolCells() {
    for (const ToolCell& c : toolCells)
        if (auto* cell = c.cell.Get()) cell->Fill(c.tool);
}

const Tool* UIToolCraftScreen::GetNeededTool(const std::string& name) const {
    if (!_config) return nullptr;
    for (const Tool* t : _config->tools)
        if (t && t->price.resource && t->price.resource->name == name && t->toolType == targetTool) return t;
    return nullptr;
}

void UIToolCraftScreen::ClearFields() {
    if (auto* hand = _toolController.Get()) hand->gameObject().SetActive(true);
    UpdateInventory();
    if (WorkbenchCell* slot = toolCell.Get()) slot->ClearCell();
    if (WorkbenchCell* slot = resourceCell.Get()) slot->ClearCell();
    if (Engine::Button* b = craftBtn.Get()) b->SetInteractable(false);
    if (Engine::Image* i = toolIcon.Get()) i->gameObject().SetActive(false);
    if (auto* hand = _toolController.Get())
        hand->SetTool(_inventoryController ? _inventoryController->CurrentTool() : nullptr, 1);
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
    if (WorkbenchCell* slot = resourceCell.Get()) slot->ClearCell();
    DisableNotUsableCells();
}

void UIToolCraftScreen::OnResourcePlaced(const std::string& name) {
    resName = name;
    const Tool* tool = GetNeededTool(name);
    if (!tool || !_inventoryController) return;
    WorkbenchCell* slot = resourceCell.Get();
    if (!_inventoryController->IsToolAvailable(tool)) {
        if (slot) slot->BadResult(tool->price);
        return;
    }
    if (Engine::Image* i = toolIcon.Get()) {
        i->gameObject().SetActive(true);
        i->SetSprite(tool->icon);
        i->SetNativeSize();
    }
    if (Engine::Button* b = craftBtn.Get()) b->SetInteractable(true);
    if (slot) slot->GoodResult(tool->price);
}

void UIToolCraftScreen::Craft() {
    const Tool* tool = GetNeededTool(resName);
    if (!tool || !_inventoryController) return;
    // The button may still be on from an earlier good verdict while the last resource names a tool
    // already owned: paying again would only take the units for a second copy.
    if (!_inventoryController->IsToolAvailable(tool)) return;
    if (!_inventoryController->TryToBuy(tool)) return;
    if (Engine::Animator* a = _animator.Get()) a->SetTrigger(Change());
    ClearFields();
    ClearCells();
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
