/*
 * Dresses a spawned character through EquipAll and checks the three things it answers with: the
 * returned armour total, which slot meshes are active, and what material each carries. The fixture
 * builds one dresser and a fixed set of pieces, so each test differs only in the lists it passes.
 * Colour serves as a piece's identity: a mesh whose colour equals a piece's grey is wearing that
 * piece. Calls on one dresser build on each other, so the order inside a test matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/ArmorController.h"
#include "data/Armor.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/SkinnedMeshStandIn.h"
#include "support/GameTestWorld.h"

namespace {

using Game::Scripts::Character::ArmorController;
using Game::Scripts::Craft::Armor;
using Game::Scripts::Craft::ArmorType;

// Pieces told apart by the grey of their material.
Armor Piece(ArmorType type, float points, float grey) {
    Armor a;
    a.armorType = type;
    a.armor = points;
    a.material.color = Engine::Color{grey, grey, grey, 1};
    return a;
}

// The shipped player character, dressed by hand.
class ArmorControllerTest : public ::testing::Test {
protected:
    GameTest::GameTestWorld game;
    Engine::GameObject& root = game.Spawn("Character");
    ArmorController& dresser = *root.GetComponent<ArmorController>();
    // A copy taken before any EquipAll, to compare against once the main mesh may have been given
    // another material.
    const Engine::Material skin = dresser.mainMesh->material;

    const Armor helmet2 = Piece(ArmorType::Head, 2, 0.06f);
    const Armor helmet3 = Piece(ArmorType::Head, 3, 0.19f);
    const Armor body5 = Piece(ArmorType::Body, 5, 0.31f);
    const Armor legsA = Piece(ArmorType::Leg, 4, 0.63f);
    const Armor legsB = Piece(ArmorType::Leg, 4, 0.69f);
    const Armor gloves = Piece(ArmorType::Hand, 1, 0.75f);
    // Its 9 points exceed every other piece's, so counting it by mistake would show in the total
    // at once.
    const Armor nothing = Piece(ArmorType::None, 9, 1.00f);

    bool Shown(const Engine::Ref<Engine::SkinnedMeshStandIn>& mesh) {
        return mesh->gameObject().activeSelf();
    }
    Engine::Color Colour(const Engine::Ref<Engine::SkinnedMeshStandIn>& mesh) { return mesh->material.color; }
};

TEST_F(ArmorControllerTest, AnEmptyListGivesNothingAndChangesNothing) {
    EXPECT_EQ(dresser.EquipAll({}), 0.f);
    for (auto* mesh : {&dresser.armor, &dresser.helmet, &dresser.hands, &dresser.boots})
        EXPECT_FALSE(Shown(*mesh));
    EXPECT_EQ(dresser.mainMesh->material, skin);
}

TEST_F(ArmorControllerTest, TheBestPiecePerSlotIsWornAndCounted) {
    // The head slot keeps the 3-point helmet over the 2-point one, and the body adds 5: 3 + 5 = 8,
    // not 10.
    EXPECT_EQ(dresser.EquipAll({&helmet2, &helmet3, &body5}), 8.f);
    EXPECT_TRUE(Shown(dresser.helmet));
    EXPECT_EQ(Colour(dresser.helmet), helmet3.material.color);
    EXPECT_TRUE(Shown(dresser.armor));
    EXPECT_EQ(Colour(dresser.armor), body5.material.color);
    EXPECT_EQ(dresser.mainMesh->material, dresser.noBodyMaterial);
    EXPECT_FALSE(Shown(dresser.boots));
    EXPECT_FALSE(Shown(dresser.hands));
}

TEST_F(ArmorControllerTest, EqualPiecesGoToTheFirstListedAndNoneIsNeverWorn) {
    EXPECT_EQ(dresser.EquipAll({&nothing, &legsA, &legsB}), 4.f);
    EXPECT_EQ(Colour(dresser.boots), legsA.material.color);
    // The same tie in reverse order, on a dresser already wearing legsA: the first listed still
    // wins, so what was worn before has no say.
    EXPECT_EQ(dresser.EquipAll({&legsB, &legsA}), 4.f);
    EXPECT_EQ(Colour(dresser.boots), legsB.material.color);
    EXPECT_EQ(dresser.EquipAll({&nothing}), 0.f);
    // Only leg pieces were worn so far, and those leave the main mesh alone.
    EXPECT_EQ(dresser.mainMesh->material, skin) << "a None piece changes nothing";
}

TEST_F(ArmorControllerTest, DressingOnlyAddsAShorterListKeepsWhatWasShown) {
    dresser.EquipAll({&helmet3, &body5, &gloves});
    EXPECT_EQ(dresser.EquipAll({&gloves}), 1.f) << "only the listed pieces count";
    EXPECT_TRUE(Shown(dresser.helmet));
    EXPECT_TRUE(Shown(dresser.armor));
    // A list without a body piece does not bring the skin back.
    EXPECT_EQ(dresser.mainMesh->material, dresser.noBodyMaterial);
    EXPECT_EQ(Colour(dresser.helmet), helmet3.material.color);
}

}  // namespace
