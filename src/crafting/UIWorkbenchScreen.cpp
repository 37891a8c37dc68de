/*
 * Runs the shared workbench flow for tools and armour. Start connects the buttons, the screen's
 * open and close events, the inventory's changes and the resource slot. A resource placed on that
 * slot is turned into a recipe by the derived screen's GetNeededTool, and the verdict goes to the
 * slot, the result icon and the craft button. Craft looks the recipe up again, buys it and clears
 * the workbench for the next one.
 */
#include "crafting/UIWorkbenchScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/di/Container.h"

namespace Game::UI {

template <class Piece>
int UIWorkbenchScreen<Piece>::Change() {
    // Hashed on the first call and kept, once for each Piece type.
    static const int id = Engine::Animator::StringToHash("Change");
    return id;
}

template <class Piece>
void UIWorkbenchScreen<Piece>::Inject(Engine::Container& container) {
    _config = container.Resolve<const Configs::InventoryConfig>();
    _inventoryController = container.Resolve<Scripts::IInventoryController>();
}

template <class Piece>
void UIWorkbenchScreen<Piece>::Start() {
    UpdateInventory();
    if (Engine::Button* b = closeBtn.Get()) b->onClick.AddListener(*this, [this] { CloseScreen(); });
    if (Engine::Button* b = craftBtn.Get()) b->onClick.AddListener(*this, [this] { Craft(); });
    // ClearFields is virtual, so an opening also runs what the derived screen adds to it.
    OnScreenOpen().Subscribe([this] { ClearFields(); }).AddTo(*this);
    OnScreenClose().Subscribe([this] { ShowPreview(false); }).AddTo(*this);
    if (_inventoryController)
        _inventoryController->OnItemsChange().Subscribe([this] { UpdateInventory(); }).AddTo(*this);
    UpdateToolCells();
    if (WorkbenchCell* slot = resourceCell.Get())
        slot->OnResourcesAdded()
            .Subscribe([this](const std::string& n) { OnResourcePlaced(n); })
            .AddTo(*this);
}

template <class Piece>
std::size_t UIWorkbenchScreen<Piece>::FillResourceCells() {
    // Emptied first, so a kind the inventory no longer holds does not linger in a cell past the
    // new end.
    for (const auto& cell : resourceCells)
        if (cell) cell->Clear();
    if (!_inventoryController) return 0;
    std::size_t i = 0;
    for (const auto& [resource, count] : _inventoryController->Items()) {
        // With 6 cells and 8 kinds, the first 6 kinds are shown, one warning is logged and 6 is
        // returned.
        if (i >= resourceCells.size()) {
            Engine::Log::Warning(name_ + " has " + std::to_string(resourceCells.size()) +
                                 " resource cells, too few for the kinds held");
            break;
        }
        // A cell that is not set still uses up its kind: the index moves on and that kind is not
        // shown.
        if (auto* cell = resourceCells[i].Get()) cell->Fill(resource, count);
        ++i;
    }
    return i;
}

template <class Piece>
void UIWorkbenchScreen<Piece>::UpdateToolCells() {
    for (const PieceCell<Piece>& c : toolCells)
        if (auto* cell = c.cell.Get()) cell->Fill(c.tool);
}

template <class Piece>
void UIWorkbenchScreen<Piece>::ShowPreview(bool shown) const {
    if (Engine::Component* preview = Preview()) preview->gameObject().SetActive(shown);
}

template <class Piece>
void UIWorkbenchScreen<Piece>::ClearFields() {
    ShowPreview(true);
    UpdateInventory();
    if (WorkbenchCell* slot = toolCell.Get()) slot->ClearCell();
    if (WorkbenchCell* slot = resourceCell.Get()) slot->ClearCell();
    if (Engine::Button* b = craftBtn.Get()) b->SetInteractable(false);
    if (Engine::Image* i = toolIcon.Get()) i->gameObject().SetActive(false);
    // Dressed last, when the preview has already been switched on.
    DressPreview();
}

template <class Piece>
void UIWorkbenchScreen<Piece>::OnResourcePlaced(const std::string& name) {
    // Remembered before any test, because Craft looks the recipe up by this name.
    resName = name;
    const Piece* piece = GetNeededTool(name);
    if (!piece || !_inventoryController) return;
    WorkbenchCell* slot = resourceCell.Get();
    if (!_inventoryController->IsToolAvailable(piece)) {
        // The resource stays on the slot, marked bad and showing the price; the icon and the
        // button are left as they were.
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

template <class Piece>
void UIWorkbenchScreen<Piece>::Craft() {
    // Looked up anew rather than kept from the verdict, so it follows the template and the
    // resource placed last.
    const Piece* piece = GetNeededTool(resName);
    if (!piece || !_inventoryController) return;
    // The button may still be on from an earlier good verdict while the last resource names a piece
    // already owned: paying again would only take the units for a second copy.
    if (!_inventoryController->IsToolAvailable(piece)) return;
    // A refused purchase leaves both slots filled, and the change animation does not play.
    if (!_inventoryController->TryToBuy(piece)) return;
    if (Engine::Animator* a = _animator.Get()) a->SetTrigger(Change());
    ClearFields();
}

// The member bodies live in this source and the header declares these instances extern, so a
// further Piece type needs its own line in both places or it will not link.
template class UIWorkbenchScreen<Scripts::Craft::Tool>;
template class UIWorkbenchScreen<Scripts::Craft::Armor>;

}  // namespace Game::UI
