/*
 * Builds a fixed set of resources, tools and armour in memory, with prices small enough to work
 * out by hand. The constructor adds each record to the set, keeps the address of the stored copy,
 * and then lists those addresses in the inventory configuration. Tests read the lists through
 * inventory() and name single records through the pointer members.
 */
#pragma once

#include "data/ConfigSet.h"

namespace DataTest {

// A small catalogue built by hand, so the rules are tested apart from the shipped balance.
struct Catalogue {
    // Holds the records that the pointers below refer to, so they are good for as long as this set
    // is.
    Game::Configs::ConfigSet set;
    const Game::Scripts::InteractiveObjects::CraftResource* wood;
    const Game::Scripts::InteractiveObjects::CraftResource* rock;
    const Game::Scripts::InteractiveObjects::CraftResource* iron;
    const Game::Scripts::Craft::Tool* axe;      // 3 wood
    const Game::Scripts::Craft::Tool* pick;     // 5 wood
    const Game::Scripts::Craft::Tool* club;     // free
    const Game::Scripts::Craft::Tool* sword;    // 2 iron
    const Game::Scripts::Craft::Armor* helmet;  // 2 iron
    const Game::Scripts::Craft::Armor* boots;   // free

    Catalogue() {
        using namespace Game::Scripts;
        auto& inv = set.mutableInventory();
        wood = &set.AddResource({"Wood", "icon Wood"});
        rock = &set.AddResource({"Rock", "icon Rock"});
        iron = &set.AddResource({"Iron", "icon Iron"});
        inv.craftResources = {wood, rock, iron};
        auto tool = [this](const char* name, Craft::ToolType type, const InteractiveObjects::CraftResource* r,
                           int n) {
            Craft::Tool t;
            t.name = name;
            t.toolType = type;
            t.price = {r, n};
            // Returns the address of the record in the set, not of the local t, which ends here.
            return &set.AddTool(t);
        };
        axe = tool("Axe", Craft::ToolType::Axe, wood, 3);
        pick = tool("Pick", Craft::ToolType::Pick, wood, 5);
        // Free because it has no resource at all, and of the same type as the sword.
        club = tool("Club", Craft::ToolType::Sword, nullptr, 0);
        sword = tool("Sword", Craft::ToolType::Sword, iron, 2);
        inv.tools = {axe, pick, club, sword};
        auto armor = [this](const char* name, Craft::ArmorType type,
                            const InteractiveObjects::CraftResource* r, int n) {
            Craft::Armor a;
            a.name = name;
            a.armorType = type;
            a.armor = 1;
            a.price = {r, n};
            return &set.AddArmor(a);
        };
        helmet = armor("Helmet", Craft::ArmorType::Head, iron, 2);
        // Free in the other way: a resource is named, but the amount is 0.
        boots = armor("Boots", Craft::ArmorType::Leg, rock, 0);
        inv.armors = {helmet, boots};
    }
    const Game::Configs::InventoryConfig& inventory() const { return set.inventory(); }
};

}  // namespace DataTest
