#include "data/PlayerDataController.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/assets/Json.h"
#include "engine/core/Log.h"

namespace Game::Infrastructure {
namespace {

using Json = nlohmann::ordered_json;
using Scripts::Craft::Armor;
using Scripts::Craft::Tool;
using Scripts::InteractiveObjects::CraftResource;

// A saved inventory is a few hundred bytes; anything far beyond that, or nested, is not ours.
constexpr std::size_t kMaxRecordBytes = 1 << 20;
constexpr int kMaxRecordDepth = 4;

int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The record stored under `key`, parsed afresh; nullopt when there is none. Unreadable text counts as no
// record, with a warning; a copy of it goes under "<key>.bad" first, since the next save overwrites it.
std::optional<Json> ReadRecord(Engine::Prefs& store, const std::string& key) {
    std::string text = store.GetString(key, "");
    if (text.empty()) return std::nullopt;
    std::string why;
    auto parsed = Engine::Json::ParseLimited(text, kMaxRecordBytes, kMaxRecordDepth, &why);
    if (parsed && !parsed->is_object()) why = "not a JSON object";
    if (!parsed || !parsed->is_object()) {
        const std::string copy = key + ".bad";
        const bool keep = !store.HasKey(copy);
        if (keep) store.SetString(copy, text);
        Engine::Log::Warning("Saved inventory " + key + " is not readable (" + why + "); it is ignored" +
                             (keep ? " and kept as " + copy : ""));
        return std::nullopt;
    }
    return parsed;
}

// The integers of one list member; entries that are not 32-bit integers are skipped with a warning.
std::vector<int> Positions(const Json& record, std::string_view member, const std::string& key) {
    std::vector<int> out;
    const Json* list = Engine::Json::Find(record, member);
    if (!list) {
        Engine::Log::Warning("Saved inventory " + key + " has no \"" + std::string(member) +
                             "\"; read as empty");
        return out;
    }
    if (!list->is_array()) {
        Engine::Log::Warning("Saved inventory " + key + ": \"" + std::string(member) +
                             "\" is not a list; read as empty");
        return out;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (auto v = Engine::Json::GetInt32((*list)[i])) {
            out.push_back(*v);
        } else {
            Engine::Log::Warning("Saved inventory " + key + ": " + std::string(member) + "[" +
                                 std::to_string(i) + "] = " + Engine::Json::DumpCompact((*list)[i]) +
                                 " is not a position; skipped");
        }
    }
    return out;
}

// Catalogue entries at the saved positions; positions the catalogue does not hold (an item saved as -1,
// or a catalogue that shrank) are skipped with a warning and the rest are kept.
template <class T>
std::vector<const T*> ItemsAt(const std::vector<int>& positions, const std::vector<const T*>& table,
                              std::string_view member, const std::string& key) {
    std::vector<const T*> out;
    out.reserve(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        int p = positions[i];
        if (p >= 0 && static_cast<std::size_t>(p) < table.size() && table[p]) {
            out.push_back(table[p]);
        } else {
            Engine::Log::Warning("Saved inventory " + key + ": " + std::string(member) + "[" +
                                 std::to_string(i) + "] = " + std::to_string(p) +
                                 " is not in the catalogue; skipped");
        }
    }
    return out;
}

}  // namespace

PlayerDataController::~PlayerDataController() {
    // Whatever the store still waits for is written while its source can still answer.
    if (lateRecord_) Store().SettleLateString(*this);
}

void PlayerDataController::Inject(Engine::Container& container) {
    prefs_ = container.Resolve<Engine::Prefs>();
    _config = container.Resolve<const Configs::InventoryConfig>();
    if (!prefs_)
        Engine::Log::Warning("PlayerDataController: no preferences store is bound; progress is not kept");
    if (!_config) Engine::Log::Warning("PlayerDataController: no item catalogue is bound");
}

Engine::Prefs& PlayerDataController::Store() {
    return prefs_ ? *prefs_ : unsaved_;
}

// A negative purse found in a save reads as none: coins are never shown or spent below zero.
int32_t PlayerDataController::Money() {
    return std::max(0, Store().GetInt(kMoneyKey, 0));
}
int32_t PlayerDataController::Level() {
    return Store().GetInt(kLevelKey, 0);
}
int32_t PlayerDataController::RealLevelNumber() {
    return Store().GetInt(kRealLevelKey, 0);
}

std::string PlayerDataController::InventoryKey() {
    return kInventoryKeyPrefix + std::to_string(Level());
}

void PlayerDataController::SetMoney(int64_t value) {
    // Clamped: a sum past the 32-bit range must not wrap round to a negative purse.
    Store().SetInt(kMoneyKey, Saturate(value));
    onMoneyUpdate_.OnNext();
}

void PlayerDataController::IncrementMoney(int32_t increment) {
    SetMoney(int64_t{Money()} + increment);
}

bool PlayerDataController::TryIncrementMoney(int32_t i) {
    int64_t sum = int64_t{Money()} + i;
    if (sum < 0) return false;
    SetMoney(sum);
    return true;
}

void PlayerDataController::IncrementRealLevelNumber() {
    Store().SetInt(kRealLevelKey, Saturate(int64_t{RealLevelNumber()} + 1));
}

void PlayerDataController::NextLevel() {
    // The waiting record belongs under the level being left.
    if (lateRecord_) Store().SettleLateString(*this);
    Store().SetInt(kLevelKey, Saturate(int64_t{Level()} + 1));
    if (recordRoom_) Store().ReserveString(InventoryKey(), recordRoom_);
}

std::optional<Game::Infrastructure::InventoryData> PlayerDataController::InventoryData() {
    const std::string key = InventoryKey();
    auto record = ReadRecord(Store(), key);
    if (!record) return std::nullopt;
    Game::Infrastructure::InventoryData data;
    data.items = Positions(*record, "items", key);
    data.tools = Positions(*record, "tools", key);
    data.armor = Positions(*record, "armor", key);
    const Json* current = Engine::Json::Find(*record, "currentTool");
    if (auto v = current ? Engine::Json::GetInt32(*current) : std::nullopt) {
        data.currentTool = *v;
    } else {
        Engine::Log::Warning("Saved inventory " + key +
                             ": \"currentTool\" is not a position; the hand is empty");
        data.currentTool = -1;
    }
    return data;
}

void PlayerDataController::SetInventoryData(const Game::Infrastructure::InventoryData& data) {
    Store().SetString(InventoryKey(), data.ToJson());
}

void PlayerDataController::WriteRecord(const ResourceList& items, const ToolList& tools, const Tool* currentTool,
                                       const ArmorList& armors, std::string& out) {
    Game::Infrastructure::InventoryData& data = saving_;
    data.items.clear();
    data.tools.clear();
    data.armor.clear();
    for (const CraftResource* r : items) data.items.push_back(_config->IndexOf(r));
    for (const Tool* t : tools) data.tools.push_back(_config->IndexOf(t));
    for (const Armor* a : armors) data.armor.push_back(_config->IndexOf(a));
    data.currentTool = currentTool ? _config->IndexOf(currentTool) : -1;
    data.WriteJson(out);
}

bool PlayerDataController::CanSaveInventory() const {
    // Without the catalogue every position would be -1: keep the saved record instead.
    if (!_config) Engine::Log::Warning("PlayerDataController: no item catalogue; the inventory is not saved");
    return _config != nullptr;
}

void PlayerDataController::SaveInventoryData(const ResourceList& items, const ToolList& tools,
                                             const Tool* currentTool, const ArmorList& armors) {
    if (!CanSaveInventory()) return;
    WriteRecord(items, tools, currentTool, armors, savingText_);
    Store().SetString(InventoryKey(), savingText_);
}

void PlayerDataController::SaveInventoryDataLater(const IInventoryRecord& record) {
    if (!CanSaveInventory()) return;
    // Another inventory's waiting record is its own: written before this one takes the place.
    if (lateRecord_ && lateRecord_ != &record) Store().SettleLateString(*this);
    lateRecord_ = &record;
    // Held once under the key: every later save in the tick only finds it there.
    Store().SetStringLater(InventoryKey(), *this);
}

void PlayerDataController::SettleInventoryRecord(const IInventoryRecord& record) {
    if (lateRecord_ == &record) Store().SettleLateString(*this);
}

std::size_t PlayerDataController::RecordBytes(std::size_t units) const {
    // A position and its comma: the longest position in a catalogue of `size`, or "-1" for an item
    // the catalogue does not hold.
    auto entry = [](std::size_t size) {
        std::size_t digits = 2;
        for (std::size_t top = 100; top < size; top *= 10) ++digits;
        return digits + 1;
    };
    constexpr std::size_t kFrame = sizeof "{\"items\":[],\"tools\":[],\"armor\":[],\"currentTool\":-2147483648}";
    return kFrame + units * entry(_config->craftResources.size()) +
           2 * _config->tools.size() * entry(_config->tools.size()) +
           2 * _config->armors.size() * entry(_config->armors.size());
}

void PlayerDataController::MakeRecordRoom(std::size_t units) {
    if (!_config) return;
    saving_.items.reserve(units);
    // Tools and armour come a purchase at a time: room for the whole catalogue twice over.
    saving_.tools.reserve(2 * _config->tools.size());
    saving_.armor.reserve(2 * _config->armors.size());
    recordRoom_ = RecordBytes(units);
    Store().ReserveString(InventoryKey(), recordRoom_);
}

void PlayerDataController::WriteLateString(std::string& out) {
    if (!lateRecord_) return;
    const IInventoryRecord& r = *lateRecord_;
    WriteRecord(r.RecordItems(), r.RecordTools(), r.RecordCurrentTool(), r.RecordArmors(), out);
}

PlayerDataController::ResourceList PlayerDataController::GetInventoryItems() {
    const std::string key = InventoryKey();
    auto record = ReadRecord(Store(), key);
    if (!record) {
        Engine::Log::Info("Items are empty, creating of default collection");
        return DefaultItems();
    }
    static const std::vector<const CraftResource*> none;
    return ItemsAt(Positions(*record, "items", key), _config ? _config->craftResources : none, "items", key);
}

PlayerDataController::ToolList PlayerDataController::GetInventoryTools() {
    const std::string key = InventoryKey();
    auto record = ReadRecord(Store(), key);
    if (!record) {
        Engine::Log::Info("Tools are empty, creating of new collection");
        return {};
    }
    static const std::vector<const Tool*> none;
    return ItemsAt(Positions(*record, "tools", key), _config ? _config->tools : none, "tools", key);
}

PlayerDataController::ArmorList PlayerDataController::GetInventoryArmors() {
    const std::string key = InventoryKey();
    auto record = ReadRecord(Store(), key);
    if (!record) {
        Engine::Log::Info("Armors are empty, creating of new collection");
        return {};
    }
    static const std::vector<const Armor*> none;
    return ItemsAt(Positions(*record, "armor", key), _config ? _config->armors : none, "armor", key);
}

std::optional<const Tool*> PlayerDataController::GetCurrentTool() {
    const std::string key = InventoryKey();
    auto record = ReadRecord(Store(), key);
    if (!record) return std::nullopt;
    const Json* current = Engine::Json::Find(*record, "currentTool");
    auto position = current ? Engine::Json::GetInt32(*current) : std::nullopt;
    if (!position) {
        Engine::Log::Warning("Saved inventory " + key +
                             ": \"currentTool\" is not a position; the hand is empty");
        return nullptr;
    }
    // -1 is how an empty hand is saved (a fresh level, a death): nothing is wrong.
    if (*position == -1) return nullptr;
    if (!_config || *position < 0 || static_cast<std::size_t>(*position) >= _config->tools.size()) {
        Engine::Log::Warning("No weapon on death");
        return nullptr;
    }
    return _config->tools[*position];
}

PlayerDataController::ResourceList PlayerDataController::DefaultItems() {
    const CraftResource* wood = _config ? _config->ResourceByName("Wood") : nullptr;
    if (!wood) {
        Engine::Log::Warning("PlayerDataController: the catalogue has no \"Wood\"; starting with no items");
        return {};
    }
    return ResourceList(3, wood);
}

}  // namespace Game::Infrastructure
