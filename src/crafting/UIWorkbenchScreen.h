#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "crafting/DraggableCell.h"
#include "crafting/WorkbenchCell.h"
#include "data/Armor.h"
#include "data/IInventoryController.h"
#include "data/InventoryConfig.h"
#include "data/Tool.h"
#include "engine/animation/Animator.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "ui/UIScreen.h"

namespace Game::UI {

// A source cell and the template (a tool or an armour piece) it shows.
template <class Piece>
struct PieceCell {
    Engine::Ref<Scripts::UI::DraggableCell> cell;
    const Piece* tool = nullptr;

    void VisitFields(Engine::FieldVisitor& v) { v("cell", cell)("tool", tool); }
};

// What the tool and the armour workbench share: a row of resource cells refilled from the
// inventory, a row of template cells, the two workbench slots, the result icon and the craft
// button, and a preview character shown while the screen is open. A template on the template
// slot and a resource on the resource slot name the recipe; the craft button buys it.
// Each screen lists its own fields (their order is the screen's own) and its own verdicts.
template <class Piece>
class UIWorkbenchScreen : public UIScreen {
public:
    static int Change();

    const Configs::InventoryConfig* _config = nullptr;
    Scripts::IInventoryController* _inventoryController = nullptr;
    std::vector<Engine::Ref<Scripts::UI::DraggableCell>> resourceCells;
    std::vector<PieceCell<Piece>> toolCells;
    Engine::Ref<WorkbenchCell> toolCell;
    Engine::Ref<WorkbenchCell> resourceCell;
    Engine::Ref<Engine::Image> toolIcon;
    Engine::Ref<Engine::Button> craftBtn;
    Engine::Ref<Engine::Button> closeBtn;
    Engine::Ref<Engine::Animator> _animator;
    std::string resName;

    void Start() override;
    void Inject(Engine::Container& container) override;

protected:
    // `name` says which workbench a warning is about.
    explicit UIWorkbenchScreen(std::string_view name) : name_(name) {}

    // The preview character's component, or nullptr when the screen has none.
    virtual Engine::Component* Preview() const = 0;
    // Puts what the player owns now on the preview character.
    virtual void DressPreview() = 0;
    // The recipe for the template placed last and the resource of that name, or nullptr.
    virtual const Piece* GetNeededTool(const std::string& name) const = 0;

    virtual void UpdateInventory() { FillResourceCells(); }
    // Puts the inventory in the resource cells, in order; returns how many kinds were put.
    std::size_t FillResourceCells();
    // Empties both slots, hides the result and turns the craft button off.
    virtual void ClearFields();

private:
    void ShowPreview(bool shown) const;
    void UpdateToolCells();
    void OnResourcePlaced(const std::string& name);
    void Craft();

    std::string name_;
};

// Both instances are compiled once, in the workbench's own source.
extern template class UIWorkbenchScreen<Scripts::Craft::Tool>;
extern template class UIWorkbenchScreen<Scripts::Craft::Armor>;

}  // namespace Game::UI
