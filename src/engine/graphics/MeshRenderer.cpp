/*
 * Lists a mesh for drawing while it is enabled, and works out its world matrix and bounds only
 * when placement() is asked for them.
 */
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
    // Only warns: `mesh` keeps the unknown name, and one set later is not checked here.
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

const MeshRenderer::Placement& MeshRenderer::placement() const {
    const std::uint32_t stamp = transform().ChangeStamp();
    // Centre and size are public fields that change without notice, so their values are compared;
    // built_ forces the first build, when the stamp might already match.
    if (!built_ || stamp != builtStamp_ || !Same(center, builtCenter_) || !Same(size, builtSize_)) {
        // Size applies first, then centre, then the object's transform: size.x 3 and center.x 1
        // make a box span -0.5 to 2.5 in object space.
        placement_.meshToWorld = LocalToWorldMatrix(transform()) * Matrix4x4::TRS(center, Quaternion::identity(), size);
        placement_.bounds = BoundsOfUnitCube(placement_.meshToWorld);
        builtStamp_ = stamp;
        builtCenter_ = center;
        builtSize_ = size;
        built_ = true;
    }
    return placement_;
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::MeshRenderer, MeshRenderer)
