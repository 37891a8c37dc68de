/*
 * Holds at most one item on a workbench slot and tells subscribers what was put there. The SetItem
 * overloads go through Place, which replaces the old item with a copy of the template or of a
 * given item; a temporary item is made see-through and announced to nobody. After an announcement
 * the workbench may answer with GoodResult or BadResult, which redraw the placed item with the
 * price.
 */
#include "crafting/WorkbenchCell.h"

#include "engine/assets/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace Game::UI {

Scripts::UI::DragItem* WorkbenchCell::Place(const DragItem* source) {
    // Done before the source is tested, so a missing template still leaves the cell empty.
    ClearCell();
    if (!source) {
        Engine::Log::Warning("workbench cell " + gameObject().Path() + " has no item template");
        return nullptr;
    }
    Engine::GameObject* copy = Engine::Instantiate(world(), source->gameObject(), &transform());
    if (!copy) return nullptr;
    // Makes the copy visible even when the template itself is kept switched off.
    copy->SetActive(true);
    if (auto* rect = copy->GetComponent<Engine::RectTransform>()) rect->SetAnchoredPosition({0, 0});
    // A copy without a DragItem gives null here, and the SetItem overloads then announce nothing.
    item = Engine::Ref<DragItem>(copy->GetComponent<DragItem>());
    return item.Get();
}

void WorkbenchCell::SetItem(const Scripts::Craft::Tool* tool, bool isTemp) {
    DragItem* placed = Place(drag.Get());
    if (!placed) return;
    placed->Fill(tool);
    if (isTemp) return placed->SetTransperency();
    if (tool) onToolAdded_.OnNext(tool->toolType);
}

void WorkbenchCell::SetItem(const Scripts::Craft::Armor* armor, bool isTemp) {
    DragItem* placed = Place(drag.Get());
    if (!placed) return;
    placed->Fill(armor);
    if (isTemp) return placed->SetTransperency();
    if (armor) onArmorAdded_.OnNext(armor->armorType);
}

void WorkbenchCell::SetItem(const Scripts::InteractiveObjects::CraftResource* res, bool isTemp) {
    DragItem* placed = Place(drag.Get());
    if (!placed) return;
    // Filled before the announcement: a subscriber may call GoodResult or BadResult at once, and
    // filling afterwards would wipe out that verdict.
    placed->Fill(res);
    if (isTemp) return placed->SetTransperency();
    if (res) onResourcesAdded_.OnNext(res->name);
}

// The copy is not filled, since the source already shows its piece; the tool is needed just for
// the type to announce.
void WorkbenchCell::SetItem(const DragItem& source, const Scripts::Craft::Tool* tool) {
    if (Place(&source) && tool) onToolAdded_.OnNext(tool->toolType);
}

void WorkbenchCell::SetItem(const DragItem& source, const Scripts::Craft::Armor* armor) {
    if (Place(&source) && armor) onArmorAdded_.OnNext(armor->armorType);
}

void WorkbenchCell::SetItem(const DragItem& source, const Scripts::InteractiveObjects::CraftResource* res) {
    if (Place(&source) && res) onResourcesAdded_.OnNext(res->name);
}

void WorkbenchCell::ClearCell() {
    if (DragItem* placed = item.Get()) world().Destroy(placed->gameObject());
    // Reset after the destruction, so later calls find no item. Clearing an empty cell is
    // harmless.
    item.Reset();
}

// Does nothing on an empty cell; otherwise the item shows the price's resource and number in place
// of what it showed.
void WorkbenchCell::GoodResult(const Scripts::Craft::ToolTuple& price) {
    if (DragItem* placed = item.Get())
        placed->Fill(price.resource, price.number, Scripts::UI::DragStates::Good);
}

void WorkbenchCell::BadResult(const Scripts::Craft::ToolTuple& price) {
    if (DragItem* placed = item.Get())
        placed->Fill(price.resource, price.number, Scripts::UI::DragStates::Bad);
}

void WorkbenchCell::VisitFields(Engine::FieldVisitor& v) {
    v("item", item)("drag", drag);
}

}  // namespace Game::UI

BLOCKSTEAD_COMPONENT_NAMED(Game::UI::WorkbenchCell, WorkbenchCell)
