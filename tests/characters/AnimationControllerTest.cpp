#include <gtest/gtest.h>

#include "characters/CharacterAnimationController.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"

namespace {

using Engine::Animator;
using Game::Scripts::Character::CharacterAnimationController;

// The controller passes over a write the animator already holds. Whatever else changes the
// animator in between must still be overwritten, exactly as if every write had gone through.
class AnimationControllerTest : public ::testing::Test {
protected:
    Engine::World world{1};
    Engine::Scene& scene = world.CreateScene("Animation");
    Engine::GameObject& root = scene.CreateObject("Character");

    Animator& MakeAnimator(Engine::GameObject& o) {
        Animator& a = o.AddComponent<Animator>();
        a.controller.parameters = {{"Speed", Engine::AnimatorParameterType::Float},
                                   {"Attack", Engine::AnimatorParameterType::Bool}};
        a.controller.layers.resize(2);
        a.Rebind();
        return a;
    }
    CharacterAnimationController& MakeController(Engine::GameObject& o, Animator& a) {
        auto& c = o.AddComponent<CharacterAnimationController>();
        c._animator = &a;
        return c;
    }
    static std::uint32_t SpeedBits(const Animator& a) {
        return Engine::Mathf::Bits(a.GetFloat(CharacterAnimationController::Speed));
    }
    static void ExpectSwing(const Animator& a, bool on) {
        EXPECT_EQ(a.GetBool(CharacterAnimationController::Attack), on);
        EXPECT_EQ(a.GetLayerWeight(1), on ? 1.f : 0.f);
    }
};

TEST_F(AnimationControllerTest, ChangesMadeElsewhereAreWrittenOverAgain) {
    Animator& a = MakeAnimator(root);
    auto& c = MakeController(root, a);
    c.MovementAnimation(1);
    c.AttackAnimation(true);
    c.MovementAnimation(1);
    c.AttackAnimation(true);
    EXPECT_EQ(a.GetFloat("Speed"), 1.f);
    ExpectSwing(a, true);

    // Direct writes, each undone by the controller's next call with the value it wrote before.
    a.SetFloat("Speed", 0.25f);
    a.SetBool("Attack", false);
    c.MovementAnimation(1);
    c.AttackAnimation(true);
    EXPECT_EQ(a.GetFloat("Speed"), 1.f);
    ExpectSwing(a, true);
    a.SetLayerWeight(1, 0.5f);
    c.AttackAnimation(true);
    ExpectSwing(a, true);
    c.SetAnimatorSpeed(2);
    c.SetAnimatorSpeed(2);
    a.SetSpeed(3);
    c.SetAnimatorSpeed(2);
    EXPECT_EQ(a.speed(), 2.f);

    // 0 and -0 compare equal, but the stored bits are what a reader gets back.
    c.MovementAnimation(0);
    a.SetFloat("Speed", -0.f);
    c.MovementAnimation(0);
    EXPECT_EQ(SpeedBits(a), Engine::Mathf::Bits(0.f));

    // A rebuild puts the defaults back; the next call writes its value again.
    a.Rebind();
    c.AttackAnimation(true);
    c.MovementAnimation(0.75f);
    ExpectSwing(a, true);
    EXPECT_EQ(a.GetFloat("Speed"), 0.75f);
}

TEST_F(AnimationControllerTest, TwoControllersAndAReplacedAnimatorEachGetTheirWrites) {
    Animator& a = MakeAnimator(root);
    auto& first = MakeController(root, a);
    auto& second = MakeController(root, a);
    for (int i = 0; i < 2; ++i) {
        first.AttackAnimation(true);
        second.AttackAnimation(false);
        ExpectSwing(a, false);
        first.AttackAnimation(true);
        ExpectSwing(a, true);
        second.MovementAnimation(1);
        first.MovementAnimation(0);
        EXPECT_EQ(a.GetFloat("Speed"), 0.f);
    }

    // Pointed at another animator, the controller writes there; the first no longer watches it.
    Engine::GameObject& other = scene.CreateObject("Other");
    Animator& b = MakeAnimator(other);
    first._animator = &b;
    first.AttackAnimation(true);
    ExpectSwing(b, true);
    world.Destroy(second);
    world.Tick(0.02f);
    a.SetBool("Attack", true);  // nobody watches a now: the write must not reach a freed controller

    // An animator that goes takes the copies with it: the one that comes after it gets every write.
    world.Destroy(b);
    world.Tick(0.02f);
    Animator& c = MakeAnimator(other);
    first._animator = &c;
    first.AttackAnimation(true);
    ExpectSwing(c, true);
    first.MovementAnimation(0);
    first.MovementAnimation(0);
    EXPECT_EQ(c.GetFloat("Speed"), 0.f);
}

}  // namespace
