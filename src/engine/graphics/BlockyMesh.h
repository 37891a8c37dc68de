#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace Engine {

// A rectangle in a skin texture, in pixels of a 32x32 skin, origin at the top-left.
struct SkinRect {
    float x = 0, y = 0, width = 0, height = 0;
};

// One box of a blocky skinned mesh, placed in the space of the bone it follows.
struct BlockyPart {
    int bone = 0;
    Vector3 center{};
    Vector3 size{1, 1, 1};
    SkinRect side;   // left, right and back faces
    SkinRect top;    // top and bottom faces
    SkinRect front;  // the +Z face
};

// A blocky "skinned mesh": boxes that each follow one bone. The bone list names the bones the
// mesh expects, in the order its parts refer to them; a renderer's bone array follows that order.
struct BlockyMesh {
    std::string name;
    std::vector<std::string> boneNames;
    std::vector<BlockyPart> parts;
};

// The built-in blocky meshes: "Humanoid" (the body) and the armour pieces "ArmorHelmet",
// "ArmorBody", "ArmorHands", "ArmorBoots", all fitted to the humanoid rig.
class BlockyMeshes {
public:
    // Size of one skin pixel in world units at scale 1: a humanoid stands 32 pixels tall.
    static constexpr float kPixel = 0.056f;

    static const BlockyMesh* Find(std::string_view name);
    static const std::vector<BlockyMesh>& All();
};

// The bone names and rest positions of the blocky humanoid rig.
struct HumanoidBones {
    static constexpr const char* kBody = "Body";
    static constexpr const char* kHead = "Head";
    static constexpr const char* kArmLeft = "ArmL";
    static constexpr const char* kArmRight = "ArmR";
    static constexpr const char* kLegLeft = "LegL";
    static constexpr const char* kLegRight = "LegR";
    static constexpr const char* kHand = "Hand";  // child of ArmR: where the tool sits
    // Rest position of a bone in its parent's space, or zero for an unknown name.
    static Vector3 RestPosition(std::string_view bone);
    // The parent bone's name ("" for bones under the rig's root).
    static std::string_view Parent(std::string_view bone);
};

}  // namespace Engine
