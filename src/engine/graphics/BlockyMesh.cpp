/*
 * Builds a fixed table of box meshes, a humanoid body and armour fitted over it, and describes the
 * rig they hang on. Sizes are written in skin pixels and scaled to world units on the way in. The
 * first call to the table builds it once, and lookups by name then scan that same table. Part
 * centres are relative to their bone, so they only line up with the rest positions and parents
 * given at the end; change them together.
 */
#include "engine/graphics/BlockyMesh.h"

namespace Engine {
namespace {

constexpr float P = BlockyMeshes::kPixel;

Vector3 Px(float x, float y, float z) {
    return {x * P, y * P, z * P};
}

// Skin layout (32x32): head, body, arm and leg regions; armour textures use the same layout.
constexpr SkinRect kHeadFront{0, 0, 8, 8}, kHeadSide{8, 0, 8, 8}, kHeadTop{16, 0, 8, 8};
constexpr SkinRect kBodyFront{0, 8, 8, 12}, kBodySide{8, 8, 4, 12}, kBodyTop{12, 8, 8, 4};
constexpr SkinRect kArm{20, 8, 4, 12}, kArmTop{24, 8, 4, 4};
constexpr SkinRect kLeg{0, 20, 4, 12}, kLegTop{4, 20, 4, 4};
// Lower thirds of the limbs: gloves and boots.
constexpr SkinRect kHandPart{20, 16, 4, 4}, kFootPart{0, 28, 4, 4};

// The three rectangles share a type, so a swapped order compiles: side, top, front.
BlockyPart Part(int bone, Vector3 center, Vector3 size, SkinRect side, SkinRect top, SkinRect front) {
    return {bone, center, size, side, top, front};
}

std::vector<BlockyMesh> Build() {
    std::vector<BlockyMesh> all;
    // Bone order shared by all the humanoid meshes.
    const std::vector<std::string> bones = {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"};
    // Values index `bones`, so both lists must keep the same order.
    enum { Body, Head, ArmL, ArmR, LegL, LegR };

    all.push_back({"Humanoid",
                   bones,
                   {
                       Part(Body, Px(0, 6, 0), Px(8, 12, 4), kBodySide, kBodyTop, kBodyFront),
                       Part(Head, Px(0, 4, 0), Px(8, 8, 8), kHeadSide, kHeadTop, kHeadFront),
                       Part(ArmL, Px(0, -4, 0), Px(4, 12, 4), kArm, kArmTop, kArm),
                       Part(ArmR, Px(0, -4, 0), Px(4, 12, 4), kArm, kArmTop, kArm),
                       Part(LegL, Px(0, -6, 0), Px(4, 12, 4), kLeg, kLegTop, kLeg),
                       Part(LegR, Px(0, -6, 0), Px(4, 12, 4), kLeg, kLegTop, kLeg),
                   }});
    // Armour sits a little outside the body so it never fights with it for the same pixels.
    all.push_back(
        {"ArmorHelmet", bones, {Part(Head, Px(0, 4.3f, 0), Px(9, 9, 9), kHeadSide, kHeadTop, kHeadFront)}});
    // The sleeves shift 0.2 outward: the left one spans x -2.7 to 2.3 around an arm of -2 to 2.
    all.push_back({"ArmorBody",
                   bones,
                   {
                       Part(Body, Px(0, 6.5f, 0), Px(9, 11.5f, 5), kBodySide, kBodyTop, kBodyFront),
                       Part(ArmL, Px(-0.2f, 0, 0), Px(5, 5, 5), kArm, kArmTop, kArm),
                       Part(ArmR, Px(0.2f, 0, 0), Px(5, 5, 5), kArm, kArmTop, kArm),
                   }});
    // Spans y -10.4 to -6 on an arm ending at -10, so the glove also covers the fingertips.
    all.push_back({"ArmorHands",
                   bones,
                   {
                       Part(ArmL, Px(0, -8.2f, 0), Px(4.8f, 4.4f, 4.8f), kHandPart, kArmTop, kHandPart),
                       Part(ArmR, Px(0, -8.2f, 0), Px(4.8f, 4.4f, 4.8f), kHandPart, kArmTop, kHandPart),
                   }});
    all.push_back({"ArmorBoots",
                   bones,
                   {
                       Part(LegL, Px(0, -10, 0), Px(4.8f, 4.4f, 4.8f), kFootPart, kLegTop, kFootPart),
                       Part(LegR, Px(0, -10, 0), Px(4.8f, 4.4f, 4.8f), kFootPart, kLegTop, kFootPart),
                   }});
    return all;
}

}  // namespace

// The table never changes after being built, so pointers from Find stay valid until program exit.
const std::vector<BlockyMesh>& BlockyMeshes::All() {
    static const std::vector<BlockyMesh> all = Build();
    return all;
}

const BlockyMesh* BlockyMeshes::Find(std::string_view name) {
    for (const auto& m : All())
        if (m.name == name) return &m;
    return nullptr;
}

// Offsets add up along Parent: the head sits at 12 + 12 = 24 and its 8-pixel box reaches 32.
Vector3 HumanoidBones::RestPosition(std::string_view bone) {
    if (bone == kBody) return Px(0, 12, 0);
    if (bone == kHead) return Px(0, 12, 0);
    if (bone == kArmLeft) return Px(-6, 10, 0);
    if (bone == kArmRight) return Px(6, 10, 0);
    if (bone == kLegLeft) return Px(-2, 12, 0);
    if (bone == kLegRight) return Px(2, 12, 0);
    if (bone == kHand) return Px(0, -9, 1);
    return {};
}

// Unknown names also give "", just like the body and legs.
std::string_view HumanoidBones::Parent(std::string_view bone) {
    if (bone == kHead || bone == kArmLeft || bone == kArmRight) return kBody;
    if (bone == kHand) return kArmRight;
    return "";
}

}  // namespace Engine
