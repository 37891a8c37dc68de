#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "characters/CharacterController.h"
#include "characters/DamageDetector.h"
#include "characters/ToolController.h"
#include "support/GameTestWorld.h"
#include "world/ResourceElement.h"
#include "world/ResourcePropsElement.h"

namespace {

using Game::Scripts::Character::CharacterController;
using Game::Scripts::Craft::ToolController;
using Game::Scripts::InteractiveObjects::ResourceElement;
using Game::Scripts::InteractiveObjects::ResourcePropsElement;

// A player with an axe walks up to a tree and chops it down by itself; every piece of wood that flies
// back lands in the inventory and in its saved record.
TEST(MiningScenarioTest, WalkingToATreeWithAnAxeFillsTheSavedInventoryWithWood) {
    GameTest::GameTestWorld game;
    Engine::GameObject& player = game.Spawn("Character", {0, 0, 0});
    Engine::GameObject& treeObject = game.Spawn("Tree", {0, 0, 6});
    auto& character = *player.GetComponent<CharacterController>();
    auto& detector = *player.GetComponentInChildren<DamageDetector>();
    auto& tree = *treeObject.GetComponent<ResourcePropsElement>();
    game.Frames(1);
    player.GetComponent<ToolController>()->SetTool(&game.ToolNamed("Wooden Axe"), 1);
    const int woodAtStart = game.Units("Wood");

    // Joystick forward until the tree is in reach, then let go.
    ASSERT_TRUE(game.RunUntil(
        [&] {
            if (detector.NumOfContacts() > 0) return true;
            character.OnMovement().OnNext({0, 1});
            return false;
        },
        5));
    EXPECT_GT(player.transform().position().z, 3.5f);
    EXPECT_LT(player.transform().position().z, 6.f);  // stopped by the trunk

    // The swings come by themselves: nothing but the released stick is fed from here on.
    int hits = 0;
    int mostInFlight = 0;
    tree.OnDamage().Subscribe([&hits] { ++hits; });
    ASSERT_TRUE(game.RunUntil(
        [&] {
            character.OnMovement().OnNext({0, 0});
            const int inFlight = static_cast<int>(game.scene.FindObjectsOfType<ResourceElement>().size());
            mostInFlight = std::max(mostInFlight, inFlight);
            return tree.isDead && inFlight == 0;
        },
        30));

    // A wooden axe deals 1 of the tree's 10: ten hits, ten pickups, ten units.
    EXPECT_EQ(hits, 10);
    EXPECT_GT(mostInFlight, 0);
    EXPECT_EQ(game.Units("Wood"), woodAtStart + 10);

    // The saved record holds the same units (wood is entry 0 of the catalogue).
    const std::string saved = game.prefs.GetString("InventoryData0", "");
    auto record = nlohmann::json::parse(saved, nullptr, false);
    ASSERT_FALSE(record.is_discarded()) << saved;
    const auto& items = record["items"];
    EXPECT_EQ(std::count(items.begin(), items.end(), 0), woodAtStart + 10) << saved;
}

}  // namespace
