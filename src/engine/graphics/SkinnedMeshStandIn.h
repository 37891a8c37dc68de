#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/graphics/BlockyMesh.h"
#include "engine/graphics/Material.h"

namespace Engine {

// Stands in for a skinned mesh renderer: a blocky mesh (by name) whose parts follow bones, and a
// material. Mesh, bones and material can all be replaced at run time, which is how skins and
// armour pieces are put on; bones are matched by name, so a skin template may live on a
// skeleton of its own.
class SkinnedMeshStandIn : public Component {
public:
    std::string mesh = "Humanoid";
    // Entry i is the bone for the mesh's bone i; an empty entry leaves its parts undrawn.
    std::vector<Ref<Transform>> bones;
    Material material;
    bool castShadows = true;

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    const BlockyMesh* sharedMesh() const { return BlockyMeshes::Find(mesh); }
    // Names of the current bones (empty for an empty entry).
    std::vector<std::string> BoneNames() const;
    // Fills `bones` with the mesh's bones found by name below `root` (inactive ones included),
    // first match in tree order. Returns how many were found.
    int BindBonesByName(Transform& root);
    // The transform below which this renderer's bones are looked up: the nearest ancestor (or
    // itself) with a rig, else the tree's root.
    Transform& SkeletonRoot() const;

private:
    bool registered_ = false;
};

// Every transform below `root` (itself included), inactive ones too, in tree order.
void CollectTransforms(Transform& root, std::vector<Transform*>& out);
// The same walk into one list kept for the next call (main thread only), valid until then: each copy
// of a template walks its rig when it wakes, and a fresh list would grow from empty every time.
std::vector<Transform*>& TransformsUnder(Transform& root);

}  // namespace Engine
