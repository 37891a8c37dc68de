/*
 * Builds the shipped templates and checks that the parts other code relies on are present and
 * connected. The first three tests take their cases from the prefab folder and the catalogue, so a
 * new template, tool or resource is covered without editing them. The character test then follows
 * the references between its components, and the last test makes the same character through a
 * bound factory instead of spawning it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "characters/CharacterController.h"
#include "characters/DamageDetector.h"
#include "support/GameTestWorld.h"
#include "characters/MiningController.h"
#include "characters/ToolController.h"
#include "characters/ToolView.h"
#include "characters/WeaponPathController.h"
#include "engine/core/Log.h"
#include "engine/graphics/TrailRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "world/PropElementPart.h"
#include "world/ResourceElement.h"
#include "world/ResourcePropsElement.h"

namespace {

using Game::Scripts::InteractiveObjects::PropElementPart;
using Game::Scripts::InteractiveObjects::ResourceElement;
using Game::Scripts::InteractiveObjects::ResourcePropsElement;
using Game::Scripts::InteractiveObjects::ToolView;

// Every shipped template builds without a warning (an unknown component type fails the build).
TEST(PrefabsTest, EveryTemplateBuildsCleanly) {
    GameTest::GameTestWorld game;
    int built = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(BLOCKSTEAD_ASSETS_DIR) / "prefabs")) {
        const std::string name = entry.path().stem().string();
        // Passes over demo templates and files that are not JSON. Searching backwards from
        // position 0 can match only at the very start, so "Demo Axe" would be skipped but "Axe
        // Demo" would be built.
        if (name.rfind("Demo", 0) == 0 || entry.path().extension() != ".json") continue;
        // A new capture for each template, opened before loading, so a warning is reported under
        // the template that caused it.
        Engine::LogCapture log;
        std::string error;
        auto asset = game.assets.Prefab(name, error);
        ASSERT_NE(asset, nullptr) << name << ": " << error;
        // No frame is run on the copy, so this covers loading and construction, not behaviour.
        Engine::GameObject* copy = game.assets.BuildDormant(*asset, game.scene, nullptr, error);
        ASSERT_NE(copy, nullptr) << name << ": " << error;
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(log.Warnings().empty()) << name << ": " << log.Warnings().front();
        ++built;
    }
    // With an empty folder the loop would check nothing and the test would pass, so at least one
    // build is required.
    EXPECT_GT(built, 0);
}

TEST(PrefabsTest, EveryCatalogueToolHasAModelWithAViewAndATrail) {
    GameTest::GameTestWorld game;
    for (const auto* tool : GameTest::Catalogue().inventory().tools) {
        ASSERT_TRUE(tool->prefab) << tool->name;
        Engine::GameObject& model = game.Spawn(tool->prefab.name);
        const ToolView* view = model.GetComponent<ToolView>();
        ASSERT_NE(view, nullptr) << tool->name;
        // The model's view carries its own tool type, which has to agree with the catalogue entry
        // that names the model.
        EXPECT_EQ(view->_type, tool->toolType) << tool->name;
        EXPECT_NE(model.GetComponentInChildren<Engine::TrailRenderer>(true), nullptr) << tool->name;
    }
}

TEST(PrefabsTest, PropsAndPickupsExistForEveryResource) {
    GameTest::GameTestWorld game;
    for (const auto* resource : GameTest::Catalogue().inventory().craftResources) {
        const std::string& r = resource->name;
        // Wood comes from a "Tree" and Rock from a "Rock"; other resources get a prefix, so Gold
        // gives "Ore Gold". A new resource needs a prop named by this rule.
        const std::string propName = r == "Wood" ? "Tree" : r == "Rock" ? "Rock" : "Ore " + r;
        Engine::GameObject& prop = game.Spawn(propName);
        auto* element = prop.GetComponent<ResourcePropsElement>();
        ASSERT_NE(element, nullptr) << propName;
        // Compared by address: the prop must refer to the catalogue's own entry, not to another
        // one with equal contents.
        EXPECT_EQ(element->_resource, resource) << propName;
        EXPECT_GT(element->HP, 0) << propName;
        EXPECT_FALSE(element->onHitEffect.empty()) << propName;
        ASSERT_TRUE(element->prefab) << propName;
        // Pickups keep the resource's name even where the prop does not: "Tree" leads to "Pickup
        // Wood".
        EXPECT_EQ(element->prefab.name, "Pickup " + r);
        // Something a detector can touch that leads to the prop.
        EXPECT_FALSE(prop.GetComponentsInChildren<PropElementPart>().empty()) << propName;

        // Spawned by the name the prop itself holds, so the link from prop to pickup is followed
        // as well as compared.
        Engine::GameObject& pickup = game.Spawn(element->prefab.name);
        EXPECT_NE(pickup.GetComponent<ResourceElement>(), nullptr);
        EXPECT_NE(pickup.GetComponent<Engine::Rigidbody>(), nullptr);
        EXPECT_NE(pickup.GetComponent<Engine::Collider>(), nullptr);
    }
}

TEST(PrefabsTest, TheCharacterIsWiredByItsInstallers) {
    GameTest::GameTestWorld game;
    Engine::GameObject& root = game.Spawn("Character");
    auto* mining = root.GetComponent<Game::Scripts::Character::MiningController>();
    ASSERT_NE(mining, nullptr);
    EXPECT_TRUE(mining->_toolController);
    EXPECT_TRUE(mining->_animationController);
    EXPECT_TRUE(mining->_damageDetector);
    EXPECT_TRUE(mining->_weaponPathController);
    // From here on addresses are compared. Mining, detector and hand must share one character
    // controller and one detector; separate instances would pass the null checks above and still
    // not work together.
    EXPECT_EQ(mining->_characterController.Get(),
              root.GetComponent<Game::Scripts::Character::CharacterController>());
    EXPECT_EQ(mining->_damageDetector->_characterController.Get(), mining->_characterController.Get());
    auto* hand = root.GetComponent<Game::Scripts::Craft::ToolController>();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->_damageDetector.Get(), mining->_damageDetector.Get());
    EXPECT_TRUE(hand->handPlace);
}

}  // namespace

namespace {

TEST(PrefabsTest, TheEnemyFactoryMakesWiredCharactersFromATemplate) {
    GameTest::GameTestWorld game;
    // The factory is bound in a child container, which leaves the project container without that
    // binding.
    Engine::Container container(&game.world.ProjectContainer());
    auto& factory = Engine::BindTemplateFactory<Game::Scripts::Character::CharacterController>(
        container, game.scene, game.assets.PrefabByName("Character"));
    auto& resolved = *container.Resolve<Game::Scripts::Character::CharacterController::Factory>();
    // The container must hand out the very factory that was bound, not another one.
    EXPECT_EQ(&resolved, &factory);
    Game::Scripts::Character::CharacterController* made = resolved.Create();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(
        made->gameObject().GetComponent<Game::Scripts::Character::MiningController>()->_damageDetector);
    // The wiring is already checked before this frame, since Create has to deliver it; the start
    // step is what needs the frame.
    game.Frames(1);
    EXPECT_TRUE(made->IsStarted());
}

}  // namespace
