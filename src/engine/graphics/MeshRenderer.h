#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/graphics/Material.h"
#include "engine/math/Matrix4x4.h"

namespace Engine {

// Draws one of the built-in low-poly meshes with a material. Meshes are unit sized and centred
// on the origin ("box" is [-0.5, 0.5] on every axis, "plane" a 1x1 square facing up); `center`
// and `size` place it inside the object, so a single object can be a 3x0.4x2 slab.
class MeshRenderer : public Component {
public:
    // The meshes every renderer knows.
    static constexpr const char* kMeshNames[] = {"box",   "cylinder", "cone",   "sphere",
                                                 "plane", "wedge",    "pyramid"};
    static bool IsKnownMesh(const std::string& name);

    std::string mesh = "box";
    Material material;
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};
    bool castShadows = true;
    bool receiveShadows = false;

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Where the mesh is: mesh space to world space, and the world box it fills.
    struct Placement {
        Matrix4x4 meshToWorld;
        Bounds bounds;
    };
    const Placement& placement() const;
    const Matrix4x4& MeshToWorld() const { return placement().meshToWorld; }
    const Bounds& WorldBounds() const { return placement().bounds; }

private:
    bool registered_ = false;
    // The placement as last worked out, for the transform's change stamp and the centre and size it
    // was built from: most meshes stand still, and the renderer asks for every one every frame.
    mutable Placement placement_;
    mutable Vector3 builtCenter_, builtSize_;
    mutable std::uint32_t builtStamp_ = 0;
    mutable bool built_ = false;
};

}  // namespace Engine
