/*
 * Turns drags from three groups of source cells into previews and placements in the matching
 * workbench slots. Start subscribes to the cells' drag events, which set and reset the current
 * tool, armour or resource, while the pointer handlers keep isOver and show or clear the preview.
 * A drop needs both pieces of state: an item being dragged and a pointer still inside.
 */
#include "crafting/CraftPointTracker.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"

namespace Game::Scripts::UI {

void CraftPointTracker::Start() {
    for (const auto& ref : toolCells) {
        DraggableCell* cell = ref.Get();
        if (!cell) continue;
        cell->OnDragToolStart().Subscribe([this](const Craft::Tool* t) { currentTool = t; }).AddTo(*this);
        cell->OnDragEnd()
            .Subscribe([this] {
                // The drop is judged before currentTool is reset. If the pointer is outside,
                // nothing is placed, but the reset below still runs, so a later hover can't
                // preview a finished drag.
                if (currentTool && isOver)
                    if (auto* slot = toolCell.Get()) slot->SetItem(currentTool, false);
                currentTool = nullptr;
            })
            .AddTo(*this);
    }
    for (const auto& ref : armorCells) {
        DraggableCell* cell = ref.Get();
        if (!cell) continue;
        cell->OnDragArmorStart().Subscribe([this](const Craft::Armor* a) { currentArmor = a; }).AddTo(*this);
        cell->OnDragEnd()
            .Subscribe([this] {
                if (currentArmor && isOver)
                    if (auto* slot = armorCell.Get()) slot->SetItem(currentArmor, false);
                currentArmor = nullptr;
            })
            .AddTo(*this);
    }
    for (const auto& ref : resCells) {
        DraggableCell* cell = ref.Get();
        if (!cell) continue;
        cell->OnDragResourceStart()
            .Subscribe([this](const InteractiveObjects::CraftResource* r) { currentResource = r; })
            .AddTo(*this);
        cell->OnDragEnd()
            .Subscribe([this] {
                if (currentResource && isOver)
                    if (auto* slot = resCell.Get()) slot->SetItem(currentResource, false);
                currentResource = nullptr;
            })
            .AddTo(*this);
    }
}

// isOver is set even with nothing in hand: a drag that starts while the pointer is already inside
// gets no preview from here, yet its drop is still placed.
void CraftPointTracker::OnPointerEnter(const Engine::PointerEventData&) {
    isOver = true;
    if (currentTool)
        if (auto* slot = toolCell.Get()) slot->SetItem(currentTool, true);
    if (currentResource)
        if (auto* slot = resCell.Get()) slot->SetItem(currentResource, true);
    if (currentArmor)
        if (auto* slot = armorCell.Get()) slot->SetItem(currentArmor, true);
}

void CraftPointTracker::OnPointerExit(const Engine::PointerEventData&) {
    isOver = false;
    // After a drop the drag end has already nulled the pointer, so this leave skips ClearCell and
    // the placed item stays.
    if (currentTool)
        if (auto* slot = toolCell.Get()) slot->ClearCell();
    if (currentResource)
        if (auto* slot = resCell.Get()) slot->ClearCell();
    if (currentArmor)
        if (auto* slot = armorCell.Get()) slot->ClearCell();
}

void CraftPointTracker::VisitFields(Engine::FieldVisitor& v) {
    v("resCells", resCells)("toolCells", toolCells)("armorCells", armorCells);
    v("toolCell", toolCell)("resCell", resCell)("armorCell", armorCell);
}

}  // namespace Game::Scripts::UI

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::UI::CraftPointTracker, CraftPointTracker)
