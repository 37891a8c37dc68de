#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "data/Armor.h"
#include "data/BalanceConfig.h"
#include "data/CraftResource.h"
#include "data/InventoryConfig.h"
#include "data/SceneConfig.h"
#include "data/Tool.h"

namespace Game::Configs {

// The configuration assets (with the levels' own balance tables) and every item record they refer to, loaded once at start and shared
// read-only by the whole game. Records never move, so plain pointers to them stay valid for as long as
// this object lives; keep it alive longer than the world.
class ConfigSet {
public:
    ConfigSet() = default;
    ~ConfigSet();
    ConfigSet(const ConfigSet&) = delete;
    ConfigSet& operator=(const ConfigSet&) = delete;

    const InventoryConfig& inventory() const { return inventory_; }
    const BalanceConfig& balance() const { return balance_; }
    const SceneConfig& scenes() const { return scenes_; }

    // A level's own balance table by name (a level scene's sites name it), or nullptr. The game's own
    // table answers to kGameBalanceName.
    static constexpr std::string_view kGameBalanceName = "balance";
    const BalanceConfig* BalanceNamed(std::string_view name) const;
    // The name a table answers to; empty for one that is not part of this set.
    std::string_view NameOfBalance(const BalanceConfig* table) const;

    // Lets authored fields name this set's resources, tools and armour pieces ("Wood"). The latest set to
    // register is the one names resolve to; it unregisters itself when it goes away.
    void RegisterRecordNames() const;

    // Building the set (the loader and tests). Added records keep their address.
    Scripts::InteractiveObjects::CraftResource& AddResource(
        Scripts::InteractiveObjects::CraftResource resource);
    Scripts::Craft::Tool& AddTool(Scripts::Craft::Tool tool);
    Scripts::Craft::Armor& AddArmor(Scripts::Craft::Armor armor);
    InventoryConfig& mutableInventory() { return inventory_; }
    BalanceConfig& mutableBalance() { return balance_; }
    SceneConfig& mutableScenes() { return scenes_; }
    BalanceConfig& AddLevelBalance(std::string name, BalanceConfig table);

private:
    std::deque<Scripts::InteractiveObjects::CraftResource> resources_;
    std::deque<Scripts::Craft::Tool> tools_;
    std::deque<Scripts::Craft::Armor> armors_;
    InventoryConfig inventory_;
    BalanceConfig balance_;
    SceneConfig scenes_;
    struct NamedBalance {
        std::string name;
        BalanceConfig table;
    };
    std::deque<NamedBalance> levelBalances_;
};

}  // namespace Game::Configs
