#pragma once

#include <vector>

#include "crafting/DraggableCell.h"
#include "crafting/WorkbenchCell.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEventData.h"

namespace Game::Scripts::UI {

// The drop region of a workbench. It follows what is being dragged from its source cells, shows a
// see-through preview while the pointer is over it, and places the item when a drag ends over it.
// The event system ends a drag before the leave of the lifted finger, so a drop is judged while
// the pointer still counts as over the region.
class CraftPointTracker : public Engine::Component,
                          public Engine::IPointerEnterHandler,
                          public Engine::IPointerExitHandler {
public:
    std::vector<Engine::Ref<DraggableCell>> resCells;
    std::vector<Engine::Ref<DraggableCell>> toolCells;
    std::vector<Engine::Ref<DraggableCell>> armorCells;
    Engine::Ref<Game::UI::WorkbenchCell> toolCell;
    Engine::Ref<Game::UI::WorkbenchCell> resCell;
    Engine::Ref<Game::UI::WorkbenchCell> armorCell;

    const Craft::Tool* currentTool = nullptr;
    const InteractiveObjects::CraftResource* currentResource = nullptr;
    const Craft::Armor* currentArmor = nullptr;
    bool isOver = false;

    void Start() override;
    void OnPointerEnter(const Engine::PointerEventData& data) override;
    void OnPointerExit(const Engine::PointerEventData& data) override;
    void VisitFields(Engine::FieldVisitor& v) override;
};

}  // namespace Game::Scripts::UI
