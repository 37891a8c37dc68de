#pragma once

#include "crafting/UIToolCraftScreen.h"
#include "data/IInventoryController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/events/Subject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Game::Scripts::UI {

// A plain display cell (not draggable): a resource count, or an item with its "owned" mark, its
// price or a button to the tool workbench, and a "new" mark shown whenever its availability flips.
class InventoryCell : public Engine::Component {
public:
    Engine::Ref<Game::UI::UIToolCraftScreen> _toolCraftScreen;
    IInventoryController* _inventoryController = nullptr;
    Engine::Ref<Engine::Text> numberOfItems;
    Engine::Ref<Engine::Image> icon;
    Engine::Ref<Engine::Button> btn;
    Engine::Ref<Engine::GameObject> newElements;
    Engine::Ref<Engine::GameObject> isDone;
    // Availability at the previous fill, for the whole life of the cell.
    bool lastState = false;
    Engine::Ref<Engine::Image> resIcon;
    Engine::Ref<Engine::Text> resNum;

    void Clear();
    void ClearForResourceCell();
    void Fill(const InteractiveObjects::CraftResource* item, int number);
    // `onScreenClose`: the first event after a flip hides the "new" mark again.
    void Fill(const Craft::Tool* tool, Engine::Observable<Engine::Unit>& onScreenClose);
    void Fill(const Craft::Armor* armor, Engine::Observable<Engine::Unit>& onScreenClose);
    void SetDoneStatus(const Craft::Tool* tool);
    void SetDoneStatus(const Craft::Armor* armor);

    void Inject(Engine::Container& container) override;
    void VisitFields(Engine::FieldVisitor& v) override;

private:
    void FillItem(const std::string& sprite, bool available, const Craft::ToolTuple& price,
                  Engine::Observable<Engine::Unit>& onScreenClose);
    void ShowDone(bool owned);
};

}  // namespace Game::Scripts::UI
