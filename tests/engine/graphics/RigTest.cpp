#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/animation/Animator.h"
#include "engine/graphics/GraphicsRegistry.h"
#include "engine/graphics/RigRenderer.h"
#include "engine/graphics/SkinnedMeshStandIn.h"
#include "engine/math/Math.h"

using namespace Engine;

namespace {

const char* kCharacterController = R"({
  "parameters": [{"name": "Speed", "type": "Float"}, {"name": "Attack", "type": "Bool"}],
  "layers": [
    {"name": "Base", "defaultState": "Idle", "states": [{"name": "Idle", "clip": {"name": "Idle", "length": 1}}]},
    {"name": "Attack", "weight": 0, "defaultState": "Empty",
     "states": [{"name": "Empty"}, {"name": "Swing", "clip": {"name": "Swing", "length": 1}}],
     "transitions": [{"from": "Empty", "to": "Swing", "conditions": [{"parameter": "Attack", "mode": "If"}]},
                     {"from": "Swing", "to": "Empty", "conditions": [{"parameter": "Attack", "mode": "IfNot"}]}]}]})";

class RigTest : public ::testing::Test {
protected:
    World world{1};
    Scene& scene = world.CreateScene("Test");
    GameObject& character = scene.CreateDormantObject("Character");
    Animator* animator = nullptr;
    RigRenderer* rig = nullptr;

    void Build(bool withAnimator) {
        if (withAnimator) {
            animator = &character.AddComponent<Animator>();
            nlohmann::ordered_json fields = {
                {"controller", nlohmann::ordered_json::parse(kCharacterController)}};
            std::string error;
            ASSERT_TRUE(ReadFields(*animator, fields, "test", error)) << error;
        }
        GameObject& view = scene.CreateDormantObject("View", &character.transform());
        rig = &RigRenderer::BuildHumanoid(view);
        world.Activate(character);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(1.f / 60.f);
    }
    // How far a bone hangs from straight down, in degrees.
    float Swing(RigRenderer::Bone b) const {
        Vector3 down = rig->bone(b)->localRotation() * Vector3::down();
        return std::acos(Mathf::Clamp(Vector3::Dot(down, Vector3::down()), -1.f, 1.f)) * Mathf::Rad2Deg;
    }
};

TEST_F(RigTest, StandingStillKeepsTheLimbsDownAndSpeedWalksThem) {
    Build(true);
    Frames(30);
    EXPECT_LT(Swing(RigRenderer::LegL), 0.5f);
    EXPECT_LT(Swing(RigRenderer::ArmR), 0.5f);

    animator->SetFloat("Speed", 1);
    float widest = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        widest = std::max(widest, Swing(RigRenderer::LegL));
        // Legs swing opposite each other.
        EXPECT_NEAR(Swing(RigRenderer::LegL), Swing(RigRenderer::LegR), 0.5f);
    }
    EXPECT_GT(widest, rig->legSwing * 0.8f);
}

TEST_F(RigTest, PlaybackSpeedDrivesTheWalkCycle) {
    Build(true);
    animator->SetFloat("Speed", 1);
    Frames(30);  // up to full pace
    float before = rig->pose().walkPhase;
    Frames(6);
    float normal = std::fmod(rig->pose().walkPhase - before + 100 * Mathf::PI, 2 * Mathf::PI);
    animator->SetSpeed(2);
    before = rig->pose().walkPhase;
    Frames(6);
    float doubled = std::fmod(rig->pose().walkPhase - before + 100 * Mathf::PI, 2 * Mathf::PI);
    EXPECT_NEAR(doubled, 2 * normal, 1e-3f);
}

TEST_F(RigTest, TheSwingLayerLiftsTheRightArmOnlyWhileItHasWeight) {
    Build(true);
    animator->SetBool("Attack", true);
    Frames(2);
    // Weight 0: the swing plays but does not show.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        EXPECT_LT(Swing(RigRenderer::ArmR), 0.5f);
    }
    animator->SetLayerWeight(1, 1);
    float highest = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        highest = std::max(highest, Swing(RigRenderer::ArmR));
    }
    EXPECT_GT(highest, 150);  // over the head
    EXPECT_LT(Swing(RigRenderer::ArmL), 20);
    // The hand and what it holds follow the arm.
    Vector3 hand = rig->bone(RigRenderer::Hand)->position();
    EXPECT_GT(hand.y, 0.3f);
}

// Reaches for the goal an inverse-kinematics pass sets, as a hand placer does.
class ReachFor : public Component, public IAnimatorIKReceiver {
public:
    Vector3 goal{};
    void OnAnimatorIK(int) override {
        auto* animator = GetComponent<Animator>();
        animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
        animator->SetIKPosition(AvatarIKGoal::RightHand, goal);
    }
};

TEST_F(RigTest, ArmsReachForTheHandGoalsOfTheIkPass) {
    Build(true);
    auto& reach = character.AddComponent<ReachFor>();
    Transform* arm = rig->bone(RigRenderer::ArmR);
    reach.goal = arm->position() + Vector3{0, 0, 1};  // straight ahead of the shoulder
    Frames(2);
    Vector3 along = (arm->rotation() * Vector3::down()).normalized();
    EXPECT_GT(Vector3::Dot(along, Vector3::forward()), 0.999f);
    // The other arm is left to the animation.
    EXPECT_LT(Swing(RigRenderer::ArmL), 0.5f);
    character.GetComponent<ReachFor>()->SetEnabled(false);
    Frames(2);
    EXPECT_LT(Swing(RigRenderer::ArmR), 0.5f);
}

TEST_F(RigTest, WithoutAnAnimatorTheRigWalksWhenItsObjectMoves) {
    Build(false);
    Frames(5);
    float widest = 0;
    for (int i = 0; i < 60; ++i) {
        character.transform().Translate({0, 0, 4.f / 60.f});
        Frames(1);
        widest = std::max(widest, Swing(RigRenderer::LegL));
    }
    EXPECT_GT(widest, 20);
}

TEST(RigEuler, GivesQuaternionEulerBitForBit) {
    // Zero angles of either sign take the short way: the products must keep their signed zeros.
    const float angles[] = {0.f, -0.f, 1e-30f, -1e-30f, 3.f, -4.f, 38.f, -165.f, 180.f, -180.f, 359.9f, 720.5f};
    auto bits = [](Quaternion q) {
        return std::array<std::uint32_t, 4>{Engine::Mathf::Bits(q.x), Engine::Mathf::Bits(q.y),
                                            Engine::Mathf::Bits(q.z), Engine::Mathf::Bits(q.w)};
    };
    for (float x : angles)
        for (float y : angles)
            for (float z : angles)
                ASSERT_EQ(bits(RigEuler(x, y, z)), bits(Quaternion::Euler(x, y, z))) << x << " " << y << " " << z;
}

TEST_F(RigTest, AHeldPoseLeavesTheBonesAloneAndAnyOtherTurnIsPosedBack) {
    Build(true);
    Frames(30);  // settled: standing still
    Transform* leg = rig->bone(RigRenderer::LegL);
    Transform* body = rig->bone(RigRenderer::Body);
    const std::uint32_t legStamp = leg->ChangeStamp(), bodyStamp = body->ChangeStamp();
    const Quaternion rest = leg->localRotation();
    const Vector3 bodyAt = body->localPosition();
    Frames(5);
    // Nothing moved, so nothing was written: caches built on the bones stay valid.
    EXPECT_EQ(leg->ChangeStamp(), legStamp);
    EXPECT_EQ(body->ChangeStamp(), bodyStamp);

    // Something else turns a leg and lifts the body: the next pose puts both back exactly.
    leg->SetLocalRotation(Quaternion::Euler(40, 0, 0));
    body->SetLocalPosition(bodyAt + Vector3{0, 1, 0});
    Frames(1);
    EXPECT_EQ(leg->localRotation(), rest);
    EXPECT_EQ(body->localPosition(), bodyAt);

    // A new pose still moves the bones, and going back to the old one gives the same values.
    rig->ApplyPose({1, 1.2f, 0, 0});
    EXPECT_NE(leg->localRotation(), rest);
    rig->ApplyPose({0, 1.2f, 0, 0});
    EXPECT_EQ(leg->localRotation(), rest);
}

TEST_F(RigTest, MissingBonesAreNamedOnceAndThePoseSkipsThem) {
    LogCapture log;
    GameObject& o = scene.CreateDormantObject("Stub");
    scene.CreateDormantObject("Body", &o.transform());
    auto& r = o.AddComponent<RigRenderer>();
    world.Activate(o);
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find("Head"), std::string::npos);
    r.ApplyPose({1, 1, 0.4f, 1});
    EXPECT_NE(r.bone(RigRenderer::Body), nullptr);
    EXPECT_EQ(r.bone(RigRenderer::Head), nullptr);
}

TEST_F(RigTest, SkinsSwapMeshBonesAndMaterialByBoneName) {
    Build(false);
    auto* body = character.GetComponentInChildren<SkinnedMeshStandIn>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->BoneNames(), (std::vector<std::string>{"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"}));
    EXPECT_EQ(body->bones[1]->gameObject().name(), "Head");

    // A skin template on a skeleton of its own, one of its bones unknown to the character.
    GameObject& templ = scene.CreateObject("Zombie Skin");
    GameObject& head = scene.CreateObject("Head", &templ.transform());
    GameObject& tail = scene.CreateObject("Tail", &templ.transform());
    auto& skin = templ.AddComponent<SkinnedMeshStandIn>();
    skin.mesh = "ArmorHelmet";
    skin.bones = {Ref<Transform>(&head.transform()), Ref<Transform>(&tail.transform())};
    skin.material.texture = "SkinZombie";

    // What an enemy does with a skin: mesh, bones matched by name below itself, material.
    std::vector<Transform*> all;
    CollectTransforms(character.transform(), all);
    body->mesh = skin.mesh;
    body->bones.clear();
    for (const std::string& name : skin.BoneNames()) {
        Ref<Transform> match;
        for (Transform* t : all)
            if (t->gameObject().name() == name) {
                match = Ref<Transform>(t);
                break;
            }
        body->bones.push_back(match);
    }
    body->material = skin.material;
    ASSERT_EQ(body->bones.size(), 2u);
    EXPECT_EQ(body->bones[0].Get(), rig->bone(RigRenderer::Head));
    EXPECT_FALSE(body->bones[1]);
    EXPECT_EQ(body->sharedMesh()->name, "ArmorHelmet");
}

TEST_F(RigTest, AnUnknownMeshIsReportedAndLeftUnbound) {
    LogCapture log;
    GameObject& o = scene.CreateDormantObject("Odd");
    auto& skin = o.AddComponent<SkinnedMeshStandIn>();
    skin.mesh = "Dragon";
    world.Activate(o);
    EXPECT_TRUE(log.Contains("unknown blocky mesh \"Dragon\""));
    EXPECT_EQ(skin.sharedMesh(), nullptr);
    EXPECT_TRUE(skin.bones.empty());
}

}  // namespace

// The rig keeps the animator it found until animators come or go: one queued for destruction
// already counts as gone, and one added nearer the rig takes over.
TEST_F(RigTest, TheRigReadsWhicheverAnimatorIsNearestNow) {
    Build(true);
    animator->SetFloat("Speed", 1);
    Frames(30);
    ASSERT_GT(rig->pose().speed, 0.99f);

    world.Destroy(*animator);
    const float before = rig->pose().speed;
    GraphicsRegistry::Of(world).UpdateVisuals(1.f / 60.f);  // standing still: the pace falls
    EXPECT_LT(rig->pose().speed, before);
    Frames(30);
    EXPECT_EQ(rig->pose().speed, 0.f);

    GameObject& view = rig->gameObject();
    Animator& nearer = view.AddComponent<Animator>();
    nlohmann::ordered_json fields = {{"controller", nlohmann::ordered_json::parse(kCharacterController)}};
    std::string error;
    ASSERT_TRUE(ReadFields(nearer, fields, "test", error)) << error;
    nearer.Rebind();
    nearer.SetFloat("Speed", 1);
    Frames(30);
    EXPECT_GT(rig->pose().speed, 0.99f);
}

// Rigs are posed as a crowd, with the memory of those further down the list asked for ahead of
// them: what went from some (a bone, the animator, the whole character) between frames must leave
// the others posed exactly as a rig on its own is.
TEST_F(RigTest, ACrowdPosesAsEachAloneWhateverWentFromSome) {
    Build(true);
    struct Member {
        GameObject* character;
        Animator* animator;
        RigRenderer* rig;
    };
    std::vector<Member> crowd;
    for (int i = 0; i < 16; ++i) {
        GameObject& c = scene.CreateDormantObject("Crowd");
        Animator& a = c.AddComponent<Animator>();
        nlohmann::ordered_json fields = {{"controller", nlohmann::ordered_json::parse(kCharacterController)}};
        std::string error;
        ASSERT_TRUE(ReadFields(a, fields, "test", error)) << error;
        GameObject& view = scene.CreateDormantObject("View", &c.transform());
        RigRenderer& r = RigRenderer::BuildHumanoid(view);
        world.Activate(c);
        crowd.push_back({&c, &a, &r});
    }
    auto drive = [](Animator& a) {
        a.SetFloat("Speed", 1);
        a.SetBool("Attack", true);
        a.SetLayerWeight(1, 1);
    };
    drive(*animator);
    for (Member& m : crowd) drive(*m.animator);
    Frames(10);
    world.Destroy(crowd[3].rig->bone(RigRenderer::Head)->gameObject());
    world.Destroy(*crowd[6].animator);
    world.Destroy(*crowd[9].character);
    Frames(20);

    EXPECT_EQ(crowd[3].rig->bone(RigRenderer::Head), nullptr);
    EXPECT_LT(crowd[6].rig->pose().speed, 1.f);  // walks by its motion now, and it stands still
    for (std::size_t i = 0; i < crowd.size(); ++i) {
        if (i == 6 || i == 9) continue;
        for (int b = 0; b < RigRenderer::BoneCount; ++b) {
            const Transform* mine = crowd[i].rig->bone(static_cast<RigRenderer::Bone>(b));
            if (!mine) continue;
            EXPECT_EQ(mine->localRotation(), rig->bone(static_cast<RigRenderer::Bone>(b))->localRotation())
                << "rig " << i << " bone " << RigRenderer::BoneName(static_cast<RigRenderer::Bone>(b));
        }
    }
}
