#include "engine/graphics/MeshRenderer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/graphics/GraphicsRegistry.h"

namespace Engine {

bool MeshRenderer::IsKnownMesh(const std::string& name) {
    for (const char* n : kMeshNames)
        if (name == n) return true;
    return false;
}

void MeshRenderer::VisitFields(FieldVisitor& v) {
    v("mesh", mesh)("material", material)("center", center)("size", size);
    v("castShadows", castShadows)("receiveShadows", receiveShadows);
}

void MeshRenderer::Awake() {
    if (!IsKnownMesh(mesh))
        Log::Warning("\"" + gameObject().Path() + "\": unknown mesh \"" + mesh + "\", drawn as a box");
}

void MeshRenderer::OnEnable() {
    GraphicsRegistry::Of(world()).Add(this);
    registered_ = true;
}

void MeshRenderer::OnDisable() {
    if (registered_) GraphicsRegistry::Of(world()).Remove(this);
    registered_ = false;
}

namespace {
bool Same(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
}  // namespace

Matrix4x4 MeshRenderer::MeshToWorld() const {
    const std::uint32_t stamp = transform().ChangeStamp();
    if (!built_ || stamp != builtStamp_ || !Same(center, builtCenter_) || !Same(size, builtSize_)) {
        meshToWorld_ = LocalToWorldMatrix(transform()) * Matrix4x4::TRS(center, Quaternion::identity(), size);
        builtStamp_ = stamp;
        builtCenter_ = center;
        builtSize_ = size;
        built_ = true;
    }
    return meshToWorld_;
}

Bounds MeshRenderer::WorldBounds() const {
    return BoundsOfUnitCube(MeshToWorld());
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::MeshRenderer, MeshRenderer)
