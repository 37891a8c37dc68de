/*
 * Binds a blocky mesh to the transforms that move it, matching bones by name. Waking resolves the
 * mesh name and, when no bones were authored, walks the tree below the nearest rig to fill them
 * in. Being enabled or disabled adds the renderer to or takes it from the world's graphics
 * registry.
 */
#include "engine/graphics/SkinnedMeshStandIn.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/graphics/GraphicsRegistry.h"
#include "engine/graphics/RigRenderer.h"

namespace Engine {

void CollectTransforms(Transform& root, std::vector<Transform*>& out) {
    out.push_back(&root);
    for (const auto& child : root.gameObject().children()) CollectTransforms(child->transform(), out);
}

std::vector<Transform*>& TransformsUnder(Transform& root) {
    static std::vector<Transform*> walked;
    // Clearing keeps the capacity, so later walks reuse the room; it also means a second call
    // overwrites the list an earlier caller still holds.
    walked.clear();
    CollectTransforms(root, walked);
    return walked;
}

void SkinnedMeshStandIn::VisitFields(FieldVisitor& v) {
    v("mesh", mesh)("bones", bones)("material", material)("castShadows", castShadows);
}

void SkinnedMeshStandIn::Awake() {
    if (!sharedMesh()) {
        Log::Warning("\"" + gameObject().Path() + "\": unknown blocky mesh \"" + mesh + "\"");
        return;
    }
    // An authored renderer may leave its bones out: it then wears the rig it sits in.
    if (bones.empty()) BindBonesByName(SkeletonRoot());
}

void SkinnedMeshStandIn::OnEnable() {
    GraphicsRegistry::Of(world()).Add(this);
    registered_ = true;
}

void SkinnedMeshStandIn::OnDisable() {
    if (registered_) GraphicsRegistry::Of(world()).Remove(this);
    registered_ = false;
}

std::vector<std::string> SkinnedMeshStandIn::BoneNames() const {
    std::vector<std::string> names;
    names.reserve(bones.size());
    for (const auto& b : bones) names.push_back(b ? b->gameObject().name() : std::string());
    return names;
}

int SkinnedMeshStandIn::BindBonesByName(Transform& root) {
    const BlockyMesh* m = sharedMesh();
    if (!m) return 0;
    const std::vector<Transform*>& all = TransformsUnder(root);
    // Old bindings are dropped and the list takes the mesh's size, so indices stay aligned even
    // for bones not found: with 7 names and 6 matches it holds 7 entries, one empty, and 6 is
    // returned. An unknown mesh returns earlier and leaves the bones as they were.
    bones.assign(m->boneNames.size(), Ref<Transform>());
    int found = 0;
    for (std::size_t i = 0; i < m->boneNames.size(); ++i) {
        for (Transform* t : all) {
            if (t->gameObject().name() == m->boneNames[i]) {
                bones[i] = Ref<Transform>(t);
                ++found;
                break;
            }
        }
    }
    return found;
}

Transform& SkinnedMeshStandIn::SkeletonRoot() const {
    if (auto* rig = GetComponentInParent<RigRenderer>()) return rig->transform();
    // Without a rig the search covers the whole tree.
    return transform().root();
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::SkinnedMeshStandIn, SkinnedMeshStandIn)
