#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "engine/assets/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CollisionShapes.h"
#include "engine/physics/SphereCollider.h"
#include "engine/math/Math.h"

using namespace Engine;
using Collision::Shape;

namespace {

TEST(CollisionShapesTest, OverlapTable) {
    const Quaternion turned = Quaternion::Euler(0, 45, 0);
    struct Case {
        const char* name;
        Shape a, b;
        bool overlap;
    };
    const Case cases[] = {
        {"spheres apart", Shape::Sphere({0, 0, 0}, 1), Shape::Sphere({2.01f, 0, 0}, 1), false},
        {"spheres overlapping", Shape::Sphere({0, 0, 0}, 1), Shape::Sphere({1.99f, 0, 0}, 1), true},
        {"spheres touching do not count", Shape::Sphere({0, 0, 0}, 1), Shape::Sphere({2, 0, 0}, 1), false},
        // The corner is 0.849 from the centre: the bounding boxes overlap either way.
        {"sphere reaching a box corner", Shape::Sphere({1.6f, 1.6f, 0}, 0.86f),
         Shape::Box({0, 0, 0}, {}, {1, 1, 1}), true},
        {"sphere short of a box corner", Shape::Sphere({1.6f, 1.6f, 0}, 0.84f),
         Shape::Box({0, 0, 0}, {}, {1, 1, 1}), false},
        {"sphere beyond a box corner", Shape::Sphere({1.7f, 1.7f, 0}, 0.9f),
         Shape::Box({0, 0, 0}, {}, {1, 1, 1}), false},
        {"sphere inside a box", Shape::Sphere({0, 0, 0}, 0.1f), Shape::Box({0, 0, 0}, {}, {1, 1, 1}), true},
        {"zero sphere inside a box", Shape::Sphere({0.5f, 0, 0}, 0), Shape::Box({0, 0, 0}, {}, {1, 1, 1}),
         true},
        // A box turned 45° reaches sqrt(2) along x.
        {"turned box reaches", Shape::Sphere({1.6f, 0, 0}, 0.2f), Shape::Box({0, 0, 0}, turned, {1, 1, 1}),
         true},
        {"unturned box does not", Shape::Sphere({1.6f, 0, 0}, 0.2f), Shape::Box({0, 0, 0}, {}, {1, 1, 1}),
         false},
        {"capsule through a box", Shape::Capsule({0, -5, 0}, {0, 5, 0}, 0.1f),
         Shape::Box({0, 0, 0}, {}, {1, 1, 1}), true},
        {"capsule beside a box", Shape::Capsule({1.5f, -5, 0}, {1.5f, 5, 0}, 0.4f),
         Shape::Box({0, 0, 0}, {}, {1, 1, 1}), false},
        {"capsule grazing a box", Shape::Capsule({1.5f, -5, 0}, {1.5f, 5, 0}, 0.6f),
         Shape::Box({0, 0, 0}, {}, {1, 1, 1}), true},
        // A character on the ground: a skin above it is no contact, a skin into it is.
        {"capsule a skin above the ground", Shape::Capsule({0, 0.3501f, 0}, {0, 1.45f, 0}, 0.35f),
         Shape::Box({0, -1, 0}, {}, {150, 1, 150}), false},
        {"capsule a skin into the ground", Shape::Capsule({0, 0.3499f, 0}, {0, 1.45f, 0}, 0.35f),
         Shape::Box({0, -1, 0}, {}, {150, 1, 150}), true},
        {"capsule a skin into turned ground", Shape::Capsule({3, 0.3499f, 2}, {3, 1.45f, 2}, 0.35f),
         Shape::Box({0, -1, 0}, turned, {150, 1, 150}), true},
        {"leaning capsule short of a box edge", Shape::Capsule({1.3f, 1.3f, -1}, {1.3f, 1.3f, 1}, 0.42f),
         Shape::Box({0, 0, 0}, {}, {1, 1, 1}), false},
        {"leaning capsule over a box edge", Shape::Capsule({1.3f, 1.3f, -1}, {1.3f, 1.3f, 1}, 0.43f),
         Shape::Box({0, 0, 0}, {}, {1, 1, 1}), true},
        {"crossed capsules", Shape::Capsule({-1, 0, 0}, {1, 0, 0}, 0.2f),
         Shape::Capsule({0, 0.3f, -1}, {0, 0.3f, 1}, 0.2f), true},
        {"crossed capsules apart", Shape::Capsule({-1, 0, 0}, {1, 0, 0}, 0.2f),
         Shape::Capsule({0, 0.5f, -1}, {0, 0.5f, 1}, 0.2f), false},
        {"boxes apart", Shape::Box({0, 0, 0}, {}, {1, 1, 1}), Shape::Box({2.1f, 0, 0}, {}, {1, 1, 1}), false},
        {"turned box reaches box", Shape::Box({0, 0, 0}, turned, {1, 1, 1}),
         Shape::Box({2.3f, 0, 0}, {}, {1, 1, 1}), true},
        {"turned boxes edge gap", Shape::Box({0, 0, 0}, turned, {1, 1, 1}),
         Shape::Box({2.5f, 0, 0}, {}, {1, 1, 1}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Collision::Overlaps(c.a, c.b), c.overlap) << c.name;
        EXPECT_EQ(Collision::Overlaps(c.b, c.a), c.overlap) << c.name << " (swapped)";
    }
}

TEST(CollisionShapesTest, PenetrationSeparatesTheFirstShape) {
    const Shape box = Shape::Box({0, 0, 0}, {}, {1, 1, 1});
    const Shape shapes[] = {Shape::Sphere({1.2f, 0.3f, 0}, 0.5f), Shape::Sphere({0.2f, 0.1f, 0}, 0.5f),
                            Shape::Capsule({0.8f, -3, 0.1f}, {0.8f, 3, 0.1f}, 0.5f),
                            Shape::Box({0.5f, 1.5f, 0}, Quaternion::Euler(0, 30, 0), {0.6f, 0.6f, 0.6f})};
    for (const Shape& s : shapes) {
        Collision::Contact contact;
        ASSERT_TRUE(Collision::Penetration(s, box, contact));
        EXPECT_GT(contact.depth, 0.f);
        EXPECT_NEAR(contact.normal.magnitude(), 1.f, 1e-4f);
        Shape moved = s;
        moved.Translate(contact.normal * (contact.depth + 1e-3f));
        EXPECT_FALSE(Collision::Overlaps(moved, box));
        // The push for the box is the opposite one.
        Collision::Contact back;
        ASSERT_TRUE(Collision::Penetration(box, s, back));
        EXPECT_NEAR(Vector3::Dot(back.normal, contact.normal), -1.f, 1e-3f);
    }
}

// The plain golden-section search along a segment against a box, probing at every step: the answer
// the shortcuts of ClosestSegmentParameterToBox must give bit for bit, since characters' pushes and
// so every saved position follow from it.
float SearchedSegmentParameter(Vector3 la, Vector3 lb, Vector3 half) {
    if ((lb - la).sqrMagnitude() < 1e-12f) return 0.f;
    auto f = [&](float t) {
        Vector3 p = Vector3::LerpUnclamped(la, lb, t);
        Vector3 q{Mathf::Clamp(p.x, -half.x, half.x), Mathf::Clamp(p.y, -half.y, half.y),
                  Mathf::Clamp(p.z, -half.z, half.z)};
        return (p - q).sqrMagnitude();
    };
    constexpr float kRatio = 0.6180339887f;
    float lo = 0.f, hi = 1.f;
    float x1 = hi - kRatio * (hi - lo), x2 = lo + kRatio * (hi - lo);
    float f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < 40 && hi - lo > 1e-7f; ++i) {
        if (f1 <= f2) {
            hi = x2, x2 = x1, f2 = f1, x1 = hi - kRatio * (hi - lo), f1 = f(x1);
        } else {
            lo = x1, x1 = x2, f1 = f2, x2 = lo + kRatio * (hi - lo), f2 = f(x2);
        }
    }
    float best = (lo + hi) * 0.5f, fb = f(best);
    if (float f0 = f(0.f); f0 < fb) best = 0.f, fb = f0;
    if (f(1.f) < fb) best = 1.f;
    return best;
}

TEST(CollisionShapesTest, SegmentAgainstBoxAnswersAsTheSearchBitForBit) {
    // Upright segments (a character against the ground, a wall, a ceiling, either way up), some a
    // float's width off upright, leaning ones, and points; beside, above, across and inside boxes,
    // and on the top face's edges and corners.
    std::mt19937 rng(11);
    auto range = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    int upright = 0;
    for (int i = 0; i < 20000; ++i) {
        const Vector3 half{range(0.05f, 150.f), range(0.05f, 3.f), range(0.05f, 150.f)};
        const float reach = i % 2 ? 1.5f : 1.05f;
        Vector3 la{range(-reach, reach) * half.x, range(-3.f, 3.f) * half.y, range(-reach, reach) * half.z};
        Vector3 lb = la;
        switch (i % 6) {
            case 0:
            case 1:
                lb.y += range(-4.f, 4.f);
                break;
            case 2:  // just off upright
                lb.y += range(-4.f, 4.f);
                lb.x = std::nextafter(lb.x, 1e9f);
                break;
            case 3:
                lb += Vector3{range(-2.f, 2.f), range(-2.f, 2.f), range(-2.f, 2.f)};
                break;
            case 4:  // the ground under a character: its lower end a little above the top or into it
                la.y = half.y + range(-0.01f, 0.5f);
                lb.y = la.y + range(0.f, 1.5f);
                break;
            default: {  // the same on the footprint's edges and corners, a float's width either side
                const float sx = i % 3 ? 1.f : -1.f, sz = i % 7 < 3 ? 1.f : -1.f;
                const auto edge = [&](float h, float s) {
                    const float at = s * h;
                    switch (rng() % 4) {
                        case 0: return at;
                        case 1: return std::nextafter(at, 0.f);
                        case 2: return std::nextafter(at, s * 1e9f);
                        default: return range(-h, h);
                    }
                };
                la.x = lb.x = edge(half.x, sx);
                la.z = lb.z = edge(half.z, sz);
                la.y = rng() % 2 ? std::nextafter(half.y, 1e9f) : half.y + range(-1e-4f, 1e-3f);
                lb.y = rng() % 2 ? std::nextafter(la.y, 1e9f) : la.y + range(0.f, 1.5f);
                break;
            }
        }
        upright += la.x == lb.x && la.z == lb.z;
        const float got = Collision::ClosestSegmentParameterToBox(la, lb, half);
        const float want = SearchedSegmentParameter(la, lb, half);
        ASSERT_EQ(Engine::Mathf::Bits(got), Engine::Mathf::Bits(want))
            << "case " << i << ": " << got << " vs " << want;
    }
    EXPECT_GT(upright, 10000);
}

TEST(CollisionShapesTest, ColliderBoundsInWorldSpace) {
    World world{1};
    Scene& scene = world.CreateScene("Test");
    GameObject& parent = scene.CreateObject("Parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& o = scene.CreateObject("Zone", &parent.transform());
    o.transform().SetLocalPosition({1, 0, 0});
    o.transform().SetLocalEulerAngles({0, 90, 0});

    auto& box = o.AddComponent<BoxCollider>();
    box.size = {1, 2, 4};
    box.center = {0, 1, 0};
    Bounds b = box.bounds();
    EXPECT_NEAR(b.center.x, 12.f, 1e-4f);
    EXPECT_NEAR(b.center.y, 2.f, 1e-4f);
    EXPECT_NEAR(b.size.x, 8.f, 1e-4f);  // the long side turned onto x, scaled by 2
    EXPECT_NEAR(b.size.y, 4.f, 1e-4f);
    EXPECT_NEAR(b.size.z, 2.f, 1e-4f);
    EXPECT_NEAR(b.extents().x, 4.f, 1e-4f);

    auto& sphere = o.AddComponent<SphereCollider>();
    sphere.radius = 0.5f;
    EXPECT_NEAR(sphere.bounds().size.y, 2.f, 1e-4f);

    auto& capsule = o.AddComponent<CapsuleCollider>();
    capsule.radius = 0.5f;
    capsule.height = 3.f;
    capsule.direction = 0;  // local x, turned onto world -z
    Bounds c = capsule.bounds();
    EXPECT_NEAR(c.size.z, 6.f, 1e-4f);
    EXPECT_NEAR(c.size.x, 2.f, 1e-4f);
}

}  // namespace

namespace {

TEST(PhysicsAuthoringTest, ComponentsLoadFromAuthoredFields) {
    World world{1};
    Scene& scene = world.CreateScene("Test");
    GameObject& o = scene.CreateObject("Site");
    struct Case {
        const char* type;
        const char* fields;
    };
    const Case cases[] = {
        {"BoxCollider", R"({"center": [0, 1, 0], "isTrigger": true, "size": [2, 3, 4]})"},
        {"SphereCollider", R"({"radius": 1.5})"},
        {"CapsuleCollider", R"({"radius": 0.3, "height": 1.8, "direction": 2})"},
        {"CharacterMover", R"({"radius": 0.4, "height": 1.6, "slopeLimit": 40, "center": [0, 0.8, 0]})"},
        {"Rigidbody", R"({"mass": 0.2, "useGravity": false, "isKinematic": true})"},
        {"NavAgent", R"({"speed": 2, "stoppingDistance": 0.5})"},
        {"Animator", R"({"controllerAsset": "Character"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto component = ComponentRegistry::Create(c.type);
        ASSERT_NE(component, nullptr);
        Component& added = o.AddComponent(std::move(component));
        std::string error;
        EXPECT_TRUE(ReadFields(added, nlohmann::ordered_json::parse(c.fields), c.type, error)) << error;
    }
    auto* box = o.GetComponent<BoxCollider>();
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(box->size, Vector3(2, 3, 4));
    EXPECT_NEAR(box->bounds().center.y, 1.f, 1e-5f);
    std::string error;
    EXPECT_FALSE(ReadFields(*box, nlohmann::ordered_json::parse(R"({"sise": [1, 1, 1]})"), "box", error));
}

}  // namespace
