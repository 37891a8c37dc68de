/*
 * Checks how potions, armour and tools reach a player character that lives beside the real
 * gameplay and shop screens. SetUp binds the devices and both screens into the project container
 * before MakePlayer copies the character, adds the controller and injects it. The tests then buy
 * through the shop's buttons or the inventory, deal damage or raise the level-loaded event.
 * Results are read from the character, its info bar, the mining controller, the armour and the
 * tool hand.
 */
#include <gtest/gtest.h>

#include "characters/ArmorController.h"
#include "characters/CharacterController.h"
#include "characters/MiningController.h"
#include "characters/PlayerController.h"
#include "characters/ToolController.h"
#include "engine/core/Transform.h"
#include "engine/graphics/SkinnedMeshStandIn.h"
#include "engine/input/Haptics.h"
#include "engine/input/Joystick.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "ui/CharacterInfoBar.h"
#include "ui/ScreensTestWorld.h"
#include "ui/UIGamePlayScreen.h"
#include "ui/UISpecialShopScreen.h"

namespace {

using Game::Scripts::Character::CharacterController;
using Game::Scripts::Character::CharacterData;
using Game::Scripts::Character::MiningController;
using Game::Scripts::Character::PlayerController;
using Game::Scripts::Craft::ArmorType;
using Game::Scripts::Craft::ToolType;
using Game::Scripts::UI::CharacterInfoBar;
using Game::UI::PotionType;
using Game::UI::UIGamePlayScreen;
using Game::UI::UISpecialShopScreen;

// The shipped player character beside the shipped gameplay screen and potion shop.
class PlayerEquipmentTest : public ::testing::Test, public ScreensTest::ScreensTestWorld {
protected:
    Engine::ScreenJoystick stick;
    Engine::RecordingHaptics haptics;
    UIGamePlayScreen* gameplay = nullptr;
    UISpecialShopScreen* shop = nullptr;
    Engine::GameObject* root = nullptr;

    void SetUp() override {
        Engine::Container& project = game.world.ProjectContainer();
        // The explicit type arguments register both devices under the general Joystick and Haptics
        // types instead of their concrete test types.
        project.BindInstance<Engine::Joystick>(stick);
        project.BindInstance<Engine::Haptics>(haptics);
        gameplay = &Screen<UIGamePlayScreen>("ui/UIGamePlayScreen");
        project.BindInstance(*gameplay);
        shop = &Screen<UISpecialShopScreen>("ui/UISpecialShopScreen");
        project.BindInstance(*shop);
    }
    void MakePlayer() {
        // Made like a level's player: the glue is part of the copy before it goes live.
        Engine::PrefabRef prefab = game.assets.PrefabByName("Character");
        root = Engine::Instantiate(game.world, prefab);
        ASSERT_NE(root, nullptr);
        auto& player = root->AddComponent<PlayerController>();
        Engine::ContainerFor(*root)->Inject(player);
        game.Frames(1);
    }
    CharacterController& Character() { return *root->GetComponent<CharacterController>(); }
    MiningController& Mining() { return *root->GetComponent<MiningController>(); }
    // Buys a potion the way a tap would: adds 100 money, opens the shop, gives it half a second
    // and invokes the button of the named row. The half second passes before the purchase, so it
    // takes nothing from the new potion's time, but it does count against a potion that is already
    // running.
    void Buy(const char* row) {
        game.data.IncrementMoney(100);
        shop->OpenScreen();
        Seconds(0.5f);
        shop->gameObject()
            .Find(std::string("Safe Area/Panel/") + row + "/Button")
            ->GetComponent<Engine::Button>()
            ->onClick.Invoke();
    }
    // Each AddItem call adds a single unit, so the loop makes up the amount.
    void Give(const char* resource, int units) {
        for (int i = 0; i < units; ++i) game.inventory.AddItem(&game.Resource(resource));
    }
};

TEST_F(PlayerEquipmentTest, ThePlayerGetsItsBarWhenItsCharacterIsCreated) {
    MakePlayer();
    const auto bars = gameplay->barRoot->gameObject().GetComponentsInChildren<CharacterInfoBar>(true);
    // Exactly one bar: creating the player must neither skip it nor add a second.
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0]->target.Get(), &root->transform());
    EXPECT_FALSE(bars[0]->IsEnemyView());
    Character().GetDamage(3, ToolType::Sword, nullptr);
    // 10 hit points less 3 leaves 7, as the default data has no armour to take part of the hit.
    EXPECT_FLOAT_EQ(bars[0]->hp->value(), 7.f);
}

TEST_F(PlayerEquipmentTest, ASpeedPotionDoublesTheRunSpeedOnlyUntilTheTimerEnds) {
    MakePlayer();
    // Read before the purchase, so the later checks compare with the character's own speed and
    // keep working if that speed is retuned.
    const float normal = Character().speed;
    Buy("Speed");
    EXPECT_FLOAT_EQ(Character().speed, 2 * normal);
    EXPECT_EQ(Mining().currentPotion, PotionType::Speed);
    EXPECT_FLOAT_EQ(Mining().counter, 1.f) << "swings keep their speed";

    // The timer is bracketed from both sides: at 39 seconds the potion must still work, and at 39
    // + 1.5 = 40.5 seconds it must be over.
    Seconds(39.f);
    EXPECT_FLOAT_EQ(Character().speed, 2 * normal);
    Seconds(1.5f);
    EXPECT_FLOAT_EQ(Character().speed, normal);
    EXPECT_EQ(Mining().currentPotion, PotionType::None);
}

TEST_F(PlayerEquipmentTest, MiningAndAttackPotionsSpeedUpSwingsNotRunning) {
    MakePlayer();
    const float normal = Character().speed;
    Buy("Mining");
    EXPECT_EQ(Mining().currentPotion, PotionType::Mining);
    EXPECT_FLOAT_EQ(Mining().counter, 2.f);
    EXPECT_FLOAT_EQ(Character().speed, normal);
    // Bought while the Mining potion is still running. The new potion takes its place, and the
    // swing factor stays at 2 instead of stacking to 4.
    Buy("Attack");
    EXPECT_EQ(Mining().currentPotion, PotionType::Attack);
    EXPECT_FLOAT_EQ(Mining().counter, 2.f);
    EXPECT_FLOAT_EQ(Character().speed, normal);
}

TEST_F(PlayerEquipmentTest, PuttingOnArmourHealsAndSetsTheArmourToTheNewTotal) {
    MakePlayer();
    // 10 - 6 leaves 4 hit points, so the healing that comes with the armour has something to show.
    Character().GetDamage(6, ToolType::Sword, nullptr);
    ASSERT_FLOAT_EQ(Character().characterData.CurrentHp, 4.f);

    Give("Gold", 5);
    ASSERT_TRUE(game.inventory.TryToBuy(
        GameTest::Catalogue().inventory().FindArmor(ArmorType::Head, "Gold")));  // 3 points
    // Hit points climb from 4 back to 10, and both armour values go from 0 to the helmet's 3.
    EXPECT_EQ(Character().characterData, (CharacterData{10, 3, 10, 3, 0}));
    // The worn model has to follow the numbers, so the helmet object must be switched on as well.
    EXPECT_TRUE(
        root->GetComponent<Game::Scripts::Character::ArmorController>()->helmet->gameObject().activeSelf());
}

TEST_F(PlayerEquipmentTest, ALevelLoadPutsTheArmourAndTheToolInHandBackOn) {
    const auto& axe = game.ToolNamed("Wooden Axe");
    game.inventory.SetAvailableTools({&axe});
    game.inventory.SetCurrentTool(&axe);
    // Tool and armour are in the inventory before the player exists, so no later change can
    // announce them and they must be read while the player is set up.
    game.inventory.SetArmor({GameTest::Catalogue().inventory().FindArmor(ArmorType::Body, "Iron")});
    MakePlayer();
    // What the saved inventory holds is worn from the start...
    auto& hand = *root->GetComponent<Game::Scripts::Craft::ToolController>();
    EXPECT_EQ(hand.ToolType, ToolType::Axe);
    EXPECT_EQ(hand.handPlace->childCount(), 1);
    EXPECT_FLOAT_EQ(Character().characterData.StartArmor, 4.f);

    // ...and after a level load, with the crafted axe still in hand.
    Character().SetupDefaultData();
    hand.SetTool(nullptr, 1);
    events.OnLevelLoaded().OnNext();
    game.Frames(1);
    EXPECT_EQ(hand.ToolType, ToolType::Axe);
    // One child again: restoring the tool must not leave a second model on the mount.
    EXPECT_EQ(hand.handPlace->childCount(), 1);
    EXPECT_FLOAT_EQ(Character().characterData.StartArmor, 4.f);
}

}  // namespace
