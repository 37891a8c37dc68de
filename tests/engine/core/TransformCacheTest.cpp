/*
 * Checks that world position, rotation and scale read from a transform agree with values worked
 * out from the local values alone, and that the change stamp differs after a change that affects
 * the transform and stays put after one that doesn't. FullTransformPoint and Uncached climb the
 * parents and store nothing, so they serve as the reference; ExpectSamePose compares a transform
 * with them. Tests read a transform first, then change the hierarchy and read again, because a
 * stale cache can only show once something has been cached. The last test compares raw float bits.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

using namespace Engine;

namespace {

// grand -> parent -> {child, sibling}, and an unrelated root `other`; every level turned, moved and
// scaled unevenly, so a stale cache anywhere in the chain shows in the low bits.
struct Chain {
    // Members are built in declaration order, so the world must come before the scene, and each
    // parent before the objects that take its transform as an argument.
    World world{1};
    Scene& scene = world.CreateScene("Chain");
    GameObject& grand = scene.CreateObject("grand");
    GameObject& parent = scene.CreateObject("parent", &grand.transform());
    GameObject& child = scene.CreateObject("child", &parent.transform());
    GameObject& sibling = scene.CreateObject("sibling", &parent.transform());
    GameObject& other = scene.CreateObject("other");

    Chain() {
        Place(grand, {3, 1, -2}, {10, 30, 0}, {2, 1, 1});
        Place(parent, {0, 2, 1}, {0, -45, 20}, {1, 3, 0.5f});
        Place(child, {1, 0, 4}, {5, 60, -10}, {0.5f, 2, 1});
        Place(sibling, {-1, 1, 0}, {0, 90, 0}, {1, 1, 1});
        Place(other, {-7, 0, 5}, {0, 15, 0}, {1.5f, 1.5f, 1.5f});
    }
    static void Place(GameObject& o, Vector3 p, Vector3 euler, Vector3 s) {
        o.transform().SetLocalPosition(p);
        o.transform().SetLocalEulerAngles(euler);
        o.transform().SetLocalScale(s);
    }
};

// Reference result of Uncached, kept apart from the engine's own cached values.
struct WorldPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

// A point through the full formula of every level up the chain, with no shortcut.
Vector3 FullTransformPoint(const Transform& t, Vector3 v) {
    // Scale, then turn, then move; another order gives another point. The child's local position
    // (1, 0, 4) under the parent's scale (1, 3, 0.5) becomes (1, 0, 2) before the parent's turn
    // and its offset (0, 2, 1) are applied.
    const Vector3 p = t.localRotation() * Vector3::Scale(t.localScale(), v) + t.localPosition();
    // The point is now in the space of the level above, so the climb goes on until a root, whose
    // parent space is the world.
    return t.parent() ? FullTransformPoint(*t.parent(), p) : p;
}

// The world pose worked out from the local values alone, in the order the engine composes them,
// so a cached value must match it bit for bit.
WorldPose Uncached(const Transform& t) {
    const Transform* parent = t.parent();
    // A root's local values are already its world values, which ends the recursion.
    if (!parent) return {t.localPosition(), t.localRotation(), t.localScale()};
    const WorldPose up = Uncached(*parent);
    // The local position goes through the parent's chain, not through this transform's own scale
    // and turn. Rotations multiply parent first, since quaternion products don't commute. Scales
    // multiply by component: (2, 1, 1), (1, 3, 0.5) and (0.5, 2, 1) give the child (1, 6, 0.5).
    return {FullTransformPoint(*parent, t.localPosition()), up.rotation * t.localRotation(),
            Vector3::Scale(up.scale, t.localScale())};
}

// Float equality treats 0 and -0 as equal and NaN as unequal to itself; comparing the bit patterns
// tells the zeros apart and lets identical NaNs match.
std::array<std::uint32_t, 3> Bits(Vector3 v) {
    return {Mathf::Bits(v.x), Mathf::Bits(v.y), Mathf::Bits(v.z)};
}

void ExpectSamePose(const Transform& t, const std::string& label) {
    const WorldPose want = Uncached(t);
    EXPECT_EQ(t.position(), want.position) << label;
    EXPECT_EQ(t.rotation(), want.rotation) << label;
    EXPECT_EQ(t.lossyScale(), want.scale) << label;
}

}  // namespace

// Table test: each case applies one change to a chain whose poses were already read, then states
// whose stamp has to differ.
TEST(TransformCacheTest, WorldValuesAndStampsFollowEveryChangeInTheChain) {
    struct Case {
        const char* name;
        std::function<void(Chain&)> change;
        // True whenever the stamp must differ, even if the child ends where it began, as in the
        // away and back case.
        bool childMoves;
        bool siblingMoves;
    };
    const std::vector<Case> cases = {
        {"grandparent moved", [](Chain& c) { c.grand.transform().SetPosition({9, -3, 2}); }, true, true},
        {"grandparent turned", [](Chain& c) { c.grand.transform().Rotate({0, 25, 0}); }, true, true},
        {"parent scaled", [](Chain& c) { c.parent.transform().SetLocalScale({4, 1, 2}); }, true, true},
        {"child moved in world space",
         [](Chain& c) { c.child.transform().SetPosition({1, 1, 1}); }, true, false},
        {"child turned in world space",
         [](Chain& c) { c.child.transform().SetRotation(Quaternion::Euler({0, 0, 45})); }, true, false},
        {"sibling moved", [](Chain& c) { c.sibling.transform().SetLocalPosition({0, 0, 9}); }, false, true},
        {"unrelated root moved", [](Chain& c) { c.other.transform().SetPosition({0, 0, 0}); }, false, false},
        {"parent reparented, world pose kept",
         [](Chain& c) { c.parent.transform().SetParent(&c.other.transform(), true); }, true, true},
        {"parent reparented, local values kept",
         [](Chain& c) { c.parent.transform().SetParent(&c.other.transform(), false); }, true, true},
        {"grandparent put under another root",
         [](Chain& c) { c.grand.transform().SetParent(&c.other.transform(), false); }, true, true},
        {"child made a root", [](Chain& c) { c.child.transform().SetParent(nullptr, false); }, true, false},
        {"child moved under its sibling",
         [](Chain& c) { c.child.transform().SetParent(&c.sibling.transform(), false); }, true, false},
        // Back where it was with the same local values: the placement is the same, but a cache
        // built meanwhile under the other parent must not pass for current.
        {"child away and back",
         [](Chain& c) {
             c.child.transform().SetParent(&c.other.transform(), false);
             c.child.transform().SetParent(&c.parent.transform(), false);
         },
         true, false},
        {"moved again after a read",
         [](Chain& c) {
             // The read between the two moves rebuilds the child's cache, so the second move has
             // to make it stale again.
             c.grand.transform().SetPosition({1, 0, 0});
             (void)c.child.transform().position();
             c.grand.transform().SetPosition({2, 0, 0});
         },
         true, true},
    };
    for (const Case& test : cases) {
        // A fresh chain for each case keeps one change from leaking into the next.
        Chain chain;
        Transform& child = chain.child.transform();
        Transform& sibling = chain.sibling.transform();
        (void)child.position();
        (void)child.rotation();
        (void)child.lossyScale();
        (void)sibling.position();
        // Taken after the reads above, so a stamp that differs later comes from the change under
        // test.
        const std::uint32_t childStamp = child.ChangeStamp();
        const std::uint32_t siblingStamp = sibling.ChangeStamp();

        test.change(chain);

        // Works in both directions: with the flag false the stamp must not move, so needless
        // invalidation fails as well.
        EXPECT_EQ(child.ChangeStamp() != childStamp, test.childMoves) << test.name;
        EXPECT_EQ(sibling.ChangeStamp() != siblingStamp, test.siblingMoves) << test.name;
        ExpectSamePose(child, test.name);
        ExpectSamePose(sibling, test.name);
        ExpectSamePose(chain.parent.transform(), test.name);
        // Reading changes nothing.
        EXPECT_EQ(child.ChangeStamp(), child.ChangeStamp()) << test.name;
    }
}

TEST(TransformCacheTest, ACacheBuiltOnAStampNeverSurvivesLaterChangesOfThatStamp) {
    // A stamp seen once stays unique to one placement: a consumer that stores it (a collider's
    // shape, a mesh's matrix) never takes an old placement for the current one.
    Chain chain;
    Transform& child = chain.child.transform();
    // Holds the starting stamp too, so the first change is labelled "after step 2".
    std::vector<std::uint32_t> seen{child.ChangeStamp()};
    auto step = [&](const std::function<void()>& change) {
        change();
        const std::uint32_t now = child.ChangeStamp();
        // Compares with the whole history, not just the last stamp, to catch a value that comes
        // round again.
        for (std::uint32_t s : seen) EXPECT_NE(now, s);
        seen.push_back(now);
        ExpectSamePose(child, "after step " + std::to_string(seen.size()));
    };
    // Each round ends with the child back under its parent and the grandparent a root, the same
    // placement as at the start, yet the stamp must be new. The second step only affects the child
    // because the first has just put it under the other root.
    for (int i = 0; i < 3; ++i) {
        step([&] { chain.child.transform().SetParent(&chain.other.transform(), false); });
        step([&] { chain.other.transform().SetLocalPosition({static_cast<float>(i), 0, 0}); });
        step([&] { chain.child.transform().SetParent(&chain.parent.transform(), false); });
        step([&] { chain.grand.transform().SetParent(&chain.other.transform(), false); });
        step([&] { chain.grand.transform().SetParent(nullptr, false); });
    }
}

TEST(TransformCacheTest, AChildTakenFromAParentDestroyedInTheSameFrameKeepsItsPlacement) {
    Chain chain;
    Transform& child = chain.child.transform();
    const Vector3 before = child.position();

    struct Mover : Component {
        std::function<void()> once;
        void Update() override {
            // The exchange empties the member before the call, so the action runs in one frame
            // only, and the function being run is held by the temporary.
            if (once) std::exchange(once, nullptr)();
        }
    };
    auto& mover = chain.other.AddComponent<Mover>();
    mover.once = [&] {
        // Keeping the world pose rewrites the local values for the new parent; the rounding in
        // that is why the checks allow 1e-4.
        child.SetParent(&chain.other.transform(), true);
        chain.world.Destroy(chain.parent);
        // Read mid-frame, before the old parent is gone.
        EXPECT_NEAR((child.position() - before).magnitude(), 0, 1e-4f);
    };
    chain.world.Tick(0.016f);

    // Only the child changed parents; the sibling went with the destroyed parent, which leaves the
    // grandparent with no children.
    ASSERT_EQ(chain.other.transform().childCount(), 1);
    EXPECT_EQ(chain.grand.transform().childCount(), 0);
    EXPECT_NEAR((child.position() - before).magnitude(), 0, 1e-4f);
    ExpectSamePose(child, "after the frame");

    const std::uint32_t stamp = child.ChangeStamp();
    // The child must now be invalidated through its new parent.
    chain.other.transform().SetPosition({0, 50, 0});
    EXPECT_NE(child.ChangeStamp(), stamp);
    ExpectSamePose(child, "after its new parent moved");
}

TEST(TransformCacheTest, UnturnedUnscaledLevelsGiveTheFullFormulasBitsForEveryPoint) {
    // Zero components of either sign, where the identity turn only moves the sign of zeros, and
    // points that are not finite, where it makes them NaN.
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Vector3> points = {{0, 0, 0},     {-0.f, -0.f, -0.f}, {-0.f, 1, -2},  {3, -0.f, 0},
                                         {1e-30f, -1e30f, 7}, {inf, 0, 1},  {-inf, -0.f, 2}, {std::nanf(""), 1, 1}};
    // The sign of a zero offset matters: -0 + -0 stays -0, while 0 + -0 gives 0, so a skipped step
    // can show in the sign bit.
    const std::vector<Vector3> offsets = {{0, 0, 0}, {-0.f, 0, 0}, {0, 0.9f, 1}, {-0.f, -0.f, -0.f}, {2, -3, 0}};
    for (const Vector3& offset : offsets) {
        // The levels are root, view, box, turned. Only the last has a rotation, so its points pass
        // through a turned level and then plain ones.
        World world;
        Scene& scene = world.CreateScene("S");
        Transform& root = scene.CreateObject("root").transform();
        root.SetLocalPosition({1, 2, 3});
        Transform& plainRoot = scene.CreateObject("plain root").transform();
        plainRoot.SetLocalPosition(offset);
        Transform& view = scene.CreateObject("view", &root).transform();
        view.SetLocalPosition(offset);
        Transform& box = scene.CreateObject("box", &view).transform();
        box.SetLocalPosition({0, 0.9f, 1});
        Transform& turned = scene.CreateObject("turned", &box).transform();
        turned.SetLocalPosition(offset);
        turned.SetLocalEulerAngles({0, 30, 0});
        for (const Vector3& point : points)
            for (const Transform* t : {&plainRoot, &view, &box, &turned}) {
                EXPECT_EQ(Bits(t->TransformPoint(point)), Bits(FullTransformPoint(*t, point)))
                    << t->gameObject().name() << " offset " << offset.x << "," << offset.y << "," << offset.z
                    << " point " << point.x << "," << point.y << "," << point.z;
            }
        // Turned and scaled back to plain values, the levels count as plain again.
        turned.SetLocalRotation(Quaternion::identity());
        // The -0 component would expose a turn that is skipped without its effect on the sign of
        // zeros.
        EXPECT_EQ(Bits(turned.TransformPoint({-0.f, 0, 5})), Bits(FullTransformPoint(turned, {-0.f, 0, 5})));
        EXPECT_EQ(Bits(turned.position()), Bits(FullTransformPoint(box, turned.localPosition())));
    }
}
