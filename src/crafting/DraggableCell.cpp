/*
 * Lets the player drag a copy of a cell's item and tells subscribers when the drag starts and
 * ends. Fill sets the content and the type that decides which start event fires. TryDeactivate
 * works out from config and inventory whether the resource is of use and passes the answer to
 * Judge, which sets canDrag. OnBeginDrag freezes canDrag into live_, and the later drag handlers
 * go by live_ alone. Inject has to run before TryDeactivate, or a cell holding a resource is
 * judged unusable.
 */
#include "crafting/DraggableCell.h"

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Game::Scripts::UI {

namespace {

// Compares addresses, so an item counts as owned only if inventory and config point at the same
// object.
template <class T>
bool Owns(const std::vector<const T*>& owned, const T* item) {
    return std::find(owned.begin(), owned.end(), item) != owned.end();
}

}  // namespace

// canDrag isn't touched here, so a verdict from before the refill holds until the next Activate or
// Judge.
void DraggableCell::Fill(const InteractiveObjects::CraftResource* res, int number) {
    _cellType = DraggableCellType::Resource;
    if (DragItem* item = dragItem.Get()) item->Fill(res, number, DragStates::None);
    _resource = res;
}

void DraggableCell::Fill(const Craft::Tool* value) {
    tool = value;
    _cellType = DraggableCellType::Tool;
    if (DragItem* item = dragItem.Get()) item->Fill(value);
}

void DraggableCell::Fill(const Craft::Armor* value) {
    armor = value;
    _cellType = DraggableCellType::Armor;
    if (DragItem* item = dragItem.Get()) item->Fill(value);
}

void DraggableCell::Clear() {
    if (DragItem* item = dragItem.Get()) item->gameObject().SetActive(false);
}

void DraggableCell::Activate() {
    canDrag = true;
    if (DragItem* item = dragItem.Get()) item->Activate();
}

// Works in both directions, so judging again for another target can free a cell that was blocked
// before.
void DraggableCell::Judge(bool usable) {
    if (usable) {
        Activate();
        return;
    }
    canDrag = false;
    if (DragItem* item = dragItem.Get()) item->Deactivate();
}

void DraggableCell::TryDeactivate(Craft::ToolType type) {
    if (!_resource) return;
    if (!_inventoryController || !_config || !_inventoryController->Items().Contains(_resource))
        return Judge(false);
    const Craft::Tool* candidate = nullptr;
    // The first match in config order is the candidate; a later tool with the same type and
    // resource is not looked at.
    for (const Craft::Tool* t : _config->tools)
        if (t && t->toolType == type && t->price.resource == _resource) {
            candidate = t;
            break;
        }
    if (!candidate) return Judge(false);
    const ToolList& owned = _inventoryController->AvailableTools();
    if (Owns(owned, candidate)) return Judge(false);
    // With owned tools of damage 3 and 5, best is 5: a candidate of 5 is refused and one of 7
    // accepted. With none of this type owned, best stays null and the candidate passes.
    const Craft::Tool* best = nullptr;
    for (const Craft::Tool* t : owned)
        if (t && t->toolType == type && (!best || t->damage > best->damage)) best = t;
    // Equal damage is no upgrade: only a strictly harder hitter is worth dragging.
    Judge(!best || best->damage < candidate->damage);
}

void DraggableCell::TryDeactivate(Craft::ArmorType slot) {
    if (!_resource) return;
    if (!_inventoryController || !_config || !_inventoryController->Items().Contains(_resource))
        return Judge(false);
    const Craft::Armor* piece = nullptr;
    for (const Craft::Armor* a : _config->armors)
        if (a && a->armorType == slot && a->price.resource == _resource) {
            piece = a;
            break;
        }
    // Armour has no strength test: a piece that exists and isn't owned yet is enough.
    Judge(piece && !Owns(_inventoryController->Armor(), piece));
}

void DraggableCell::OnBeginDrag(const Engine::PointerEventData& data) {
    live_ = canDrag;
    if (!live_) return;
    if (DragItem* item = dragItem.Get()) {
        if (Engine::GameObject* copy = Engine::Instantiate(world(), item->gameObject(), &transform())) {
            // The copy must not hide the region under the pointer from the hover.
            Engine::CanvasGroup* group = copy->GetComponent<Engine::CanvasGroup>();
            if (!group) group = &copy->AddComponent<Engine::CanvasGroup>();
            group->SetBlocksRaycasts(false);
            drag = Engine::Ref<DragItem>(copy->GetComponent<DragItem>());
            if (auto* rect = copy->GetComponent<Engine::RectTransform>()) rect->SetPosition(data.position);
        }
    }
    // The start is announced even if no copy could be made, so a drop doesn't depend on the
    // visual.
    switch (_cellType) {
        case DraggableCellType::Tool:
            onDragToolStart_.OnNext(tool);
            break;
        case DraggableCellType::Resource:
            onDragResourceStart_.OnNext(_resource);
            break;
        case DraggableCellType::Armor:
            onDragArmorStart_.OnNext(armor);
            break;
        case DraggableCellType::Empty:
            break;
    }
}

void DraggableCell::OnDrag(const Engine::PointerEventData& data) {
    if (!live_) return;
    if (DragItem* copy = drag.Get())
        if (auto* rect = copy->GetComponent<Engine::RectTransform>()) rect->SetPosition(data.position);
}

void DraggableCell::OnEndDrag(const Engine::PointerEventData&) {
    if (!live_) return;
    // live_ is dropped first, so subscribers to the end already see IsDragging() as false. A
    // refused drag has returned above and sends no end.
    live_ = false;
    if (DragItem* copy = drag.Get()) world().Destroy(copy->gameObject());
    drag.Reset();
    onDragEnd_.OnNext();
}

void DraggableCell::Inject(Engine::Container& container) {
    _inventoryController = container.Resolve<IInventoryController>();
    _config = container.Resolve<const Configs::InventoryConfig>();
}

void DraggableCell::VisitFields(Engine::FieldVisitor& v) {
    v("_cellType", _cellType)("dragItem", dragItem)("tool", tool)("armor", armor)("_resource", _resource);
    v("canDrag", canDrag);
}

}  // namespace Game::Scripts::UI

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::UI::DraggableCell, DraggableCell)
