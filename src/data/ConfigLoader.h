#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/ConfigSet.h"
#include "engine/core/Fields.h"

namespace Engine {
class Assets;
}

namespace Game::Configs {

// Reads the catalogue, the balance tables and the scene list from authored JSON. A file that is malformed
// or inconsistent (an unknown resource in a price, a duplicate name, no "Wood" or "Rock", a wrong type)
// gives no set and a message naming the file and the entry, so the game stops before anything is saved.
class ConfigLoader {
public:
    static constexpr std::string_view kInventoryFile = "config/inventory.json";
    static constexpr std::string_view kBalanceFile = "config/balance.json";
    static constexpr std::string_view kScenesFile = "config/scenes.json";
    // The levels' own balance tables by name, written by the level generator (a level's sites name
    // theirs; a level whose sites name none uses the game's table).
    static constexpr std::string_view kLevelBalanceFile = "config/level-balance.json";

    // Finds a tool model template by asset name; an empty result (with a message) when there is none.
    using TemplateLookup = std::function<Engine::PrefabRef(std::string_view name, std::string& error)>;

    // The four files from the game's data folder; tool models come from its templates.
    static std::unique_ptr<ConfigSet> Load(Engine::Assets& assets, std::string& error);

    // The same from texts (tests feed broken copies). Without `templates`, tool models keep only their
    // names. A tool model that cannot be found is a warning, not a failure: the tool still works, unseen.
    // Without `levelBalanceText` the set has no level tables (every level is priced by the game's).
    static std::unique_ptr<ConfigSet> FromText(std::string_view inventoryText, std::string_view balanceText,
                                               std::string_view scenesText, std::string& error,
                                               const TemplateLookup& templates = {},
                                               std::optional<std::string_view> levelBalanceText = std::nullopt);
};

}  // namespace Game::Configs
