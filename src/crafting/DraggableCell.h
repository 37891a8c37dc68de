#pragma once

#include "crafting/DragItem.h"
#include "data/IInventoryController.h"
#include "data/InventoryConfig.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/events/Subject.h"
#include "engine/ui/PointerEventData.h"
#include "game/Enums.h"

namespace Game::Scripts::UI {

// A source cell of a workbench: one resource stack, one tool or one armour piece, dragged out by
// the player. Whether a drag is live is settled when it begins and holds until it ends.
class DraggableCell : public Engine::Component,
                      public Engine::IBeginDragHandler,
                      public Engine::IDragHandler,
                      public Engine::IEndDragHandler {
public:
    Engine::Observable<const Craft::Tool*>& OnDragToolStart() { return onDragToolStart_; }
    Engine::Observable<const Craft::Armor*>& OnDragArmorStart() { return onDragArmorStart_; }
    Engine::Observable<const InteractiveObjects::CraftResource*>& OnDragResourceStart() {
        return onDragResourceStart_;
    }
    // A live drag from this cell ended, wherever the pointer was.
    Engine::Observable<Engine::Unit>& OnDragEnd() { return onDragEnd_; }

    IInventoryController* _inventoryController = nullptr;
    const Configs::InventoryConfig* _config = nullptr;
    DraggableCellType _cellType = DraggableCellType::Resource;
    Engine::Ref<DragItem> dragItem;
    // The copy following the pointer while a drag runs.
    Engine::Ref<DragItem> drag;
    const Craft::Tool* tool = nullptr;
    const Craft::Armor* armor = nullptr;
    const InteractiveObjects::CraftResource* _resource = nullptr;
    bool canDrag = true;

    void Fill(const InteractiveObjects::CraftResource* res, int number);
    void Fill(const Craft::Tool* value);
    void Fill(const Craft::Armor* value);
    // Hides the item only: type, content and canDrag stay.
    void Clear();
    void Activate();
    // Usable only for a resource that crafts a tool of that type not owned yet and stronger than
    // the best owned one.
    void TryDeactivate(Craft::ToolType type);
    // Usable only for a resource that pays for a piece of that slot not owned yet.
    void TryDeactivate(Craft::ArmorType slot);

    bool IsDragging() const { return live_; }

    void OnBeginDrag(const Engine::PointerEventData& data) override;
    void OnDrag(const Engine::PointerEventData& data) override;
    void OnEndDrag(const Engine::PointerEventData& data) override;

    void Inject(Engine::Container& container) override;
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    void Judge(bool usable);

    Engine::Subject<const Craft::Tool*> onDragToolStart_;
    Engine::Subject<const Craft::Armor*> onDragArmorStart_;
    Engine::Subject<const InteractiveObjects::CraftResource*> onDragResourceStart_;
    Engine::Subject<Engine::Unit> onDragEnd_;
    bool live_ = false;
};

}  // namespace Game::Scripts::UI
