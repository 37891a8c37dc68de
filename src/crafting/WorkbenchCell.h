#pragma once

#include <string>

#include "crafting/DragItem.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/events/Subject.h"
#include "game/Enums.h"

namespace Game::UI {

// A slot of a workbench (tool, armour or resource): holds the item placed on it and says what was
// placed for real. A see-through preview says nothing.
class WorkbenchCell : public Engine::Component {
public:
    using DragItem = Scripts::UI::DragItem;

    Engine::Observable<Scripts::Craft::ToolType>& OnToolAdded() { return onToolAdded_; }
    Engine::Observable<Scripts::Craft::ArmorType>& OnArmorAdded() { return onArmorAdded_; }
    // The resource kind's name.
    Engine::Observable<std::string>& OnResourcesAdded() { return onResourcesAdded_; }

    Engine::Ref<DragItem> item;
    // The template each placed item is copied from.
    Engine::Ref<DragItem> drag;

    void SetItem(const Scripts::Craft::Tool* tool, bool isTemp);
    void SetItem(const Scripts::Craft::Armor* armor, bool isTemp);
    void SetItem(const Scripts::InteractiveObjects::CraftResource* res, bool isTemp);
    // Places a copy of a ready-made item instead of the template; never a preview.
    void SetItem(const DragItem& source, const Scripts::Craft::Tool* tool);
    void SetItem(const DragItem& source, const Scripts::Craft::Armor* armor);
    void SetItem(const DragItem& source, const Scripts::InteractiveObjects::CraftResource* res);
    void ClearCell();
    void GoodResult(const Scripts::Craft::ToolTuple& price);
    void BadResult(const Scripts::Craft::ToolTuple& price);

    void VisitFields(Engine::FieldVisitor& v) override;

private:
    // Clears the cell and puts a copy of `source` in it, centred; nullptr when the copy failed.
    DragItem* Place(const DragItem* source);

    Engine::Subject<Scripts::Craft::ToolType> onToolAdded_;
    Engine::Subject<Scripts::Craft::ArmorType> onArmorAdded_;
    Engine::Subject<std::string> onResourcesAdded_;
};

}  // namespace Game::UI
