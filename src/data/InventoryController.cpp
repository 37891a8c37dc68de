#include "data/InventoryController.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace Game::Scripts {

using Craft::Tool;
using InteractiveObjects::CraftResource;

InventoryController::~InventoryController() {
    Settle();
}

void InventoryController::SetAvailableTools(ToolList tools) {
    // Replacing a list is silent: the record already waiting keeps what it had.
    Settle();
    availableTools_ = std::move(tools);
}

void InventoryController::SetArmor(ArmorList armor) {
    Settle();
    armor_ = std::move(armor);
}

void InventoryController::Inject(Engine::Container& container) {
    _data = container.Resolve<Infrastructure::IPlayerDataController>();
    if (!_data)
        Engine::Log::Warning("InventoryController: no progress store is bound; nothing is loaded or saved");
}

void InventoryController::Initialize() {
    Load();
}

int32_t InventoryController::UnitsOf(const CraftResource* resource) const {
    if (!resource) return 0;
    return counts_.CountOf(resource);
}

bool InventoryController::Affordable(const Craft::ToolTuple& price) const {
    return UnitsOf(price.resource) >= price.number;
}

bool InventoryController::Pay(const Craft::ToolTuple& price) {
    if (!Affordable(price)) return false;
    // One unit at a time, so every payment is announced and saved like any other removal.
    for (int i = 0; i < price.number; ++i) RemoveItem(price.resource);
    return true;
}

bool InventoryController::CanBuy(const Tool* tool) const {
    return tool && Affordable(tool->price);
}

void InventoryController::SetCurrentTool(const Tool* tool) {
    _currentTool = tool;
    Save();
    onWeaponChange_.OnNext(tool);
}

bool InventoryController::TryToBuy(const Tool* tool) {
    if (!tool || !Pay(tool->price)) return false;
    // Owned or not: the workbench decides what it offers.
    availableTools_.push_back(tool);
    SetCurrentTool(tool);
    Save();
    return true;
}

bool InventoryController::TryToBuy(const Craft::Armor* tool) {
    if (!tool || !Pay(tool->price)) return false;
    armor_.push_back(tool);
    onArmorEquip_.OnNext();
    Save();
    return true;
}

bool InventoryController::IsToolAvailable(const Tool* tool) const {
    if (!tool) return false;
    if (std::find(availableTools_.begin(), availableTools_.end(), tool) != availableTools_.end())
        return false;
    const int32_t units = UnitsOf(tool->price.resource);
    if (units >= 1 && units >= tool->price.number) return true;
    return tool->price.number <= 0;
}

bool InventoryController::IsToolAvailable(const Craft::Armor* tool) const {
    if (!tool) return false;
    if (std::find(armor_.begin(), armor_.end(), tool) != armor_.end()) return false;
    const int32_t units = UnitsOf(tool->price.resource);
    if (units >= 1 && units >= tool->price.number) return true;
    return tool->price.number <= 0;
}

void InventoryController::RemoveItem(const CraftResource* item) {
    auto it = std::find(_items.begin(), _items.end(), item);
    if (item && it != _items.end()) {
        _items.erase(it);
        // The first unit left of that kind may sit later than the one taken: the order can change.
        counts_.Recount(_items);
    }
    AnnounceItems();
    Save();
}

bool InventoryController::TryToRemoveItem(const CraftResource* priceResource) {
    if (UnitsOf(priceResource) == 0) return false;
    RemoveItem(priceResource);
    return true;
}

void InventoryController::AddItem(const CraftResource* resource) {
    if (!resource) {
        // A unit of nothing could never be shown, spent or saved.
        Engine::Log::Warning("InventoryController: a unit of no resource was not added");
        return;
    }
    // Past all the room made: the lists and the record grow together, twofold.
    if (_items.size() >= made_) MakeRoom(std::max(kRoomUnits, _items.size()));
    _items.push_back(resource);
    counts_.Add(resource);
    AnnounceItems();
    Save();
}

void InventoryController::MakeRoom(std::size_t units) {
    room_ = std::max(room_, _items.size()) + units;
    if (room_ <= made_) return;
    made_ = std::max(room_, 2 * made_);
    _items.reserve(made_);
    if (_data) _data->MakeRecordRoom(made_);
}

void InventoryController::ClearInventory() {
    availableTools_ = ToolList{};
    SetCurrentTool(nullptr);
    onWeaponChange_.OnNext(nullptr);
}

void InventoryController::ClearItems() {
    // Assigned, not replaced: the list keeps the room made for it.
    if (_data) {
        const std::vector<const CraftResource*> defaults = _data->DefaultItems();
        _items.assign(defaults.begin(), defaults.end());
    } else {
        _items.clear();
    }
    counts_.Recount(_items);
    armor_ = ArmorList{};
    AnnounceItems();
    Save();
}

void InventoryController::Save() {
    if (_data) _data->SaveInventoryDataLater(*this);
}

void InventoryController::Settle() {
    if (_data) _data->SettleInventoryRecord(*this);
}

void InventoryController::Load() {
    if (!_data) return;
    const std::vector<const CraftResource*> saved = _data->GetInventoryItems();
    _items.assign(saved.begin(), saved.end());
    MakeRoom(kRoomUnits);
    counts_.Recount(_items);
    availableTools_ = _data->GetInventoryTools();
    armor_ = _data->GetInventoryArmors();
    std::optional<const Tool*> current = _data->GetCurrentTool();
    if (!current) {
        // Nothing saved yet: a first start, not a fault.
        Engine::Log::Info("No tools in players hand");
        return;
    }
    _currentTool = *current;
    onWeaponChange_.OnNext(_currentTool);
    onArmorEquip_.OnNext();
}

void InventoryController::AnnounceItems() {
    if (announcing_) {
        // Changed again by a handler of the change: this round gets its own table, since the outer
        // one is still being handed round.
        onItemsChange_.OnNext(ItemCounts(counts_));
        return;
    }
    announcing_ = true;
    announced_ = counts_;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{announcing_};
    onItemsChange_.OnNext(announced_);
}

}  // namespace Game::Scripts
