#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/MeshRenderer.h"
#include "engine/math/Matrix4x4.h"
#include "render/Gl.h"
#include "render/RenderStats.h"
#include "render/Shader.h"

namespace Engine {
class World;
class Transform;
class Camera;
struct Material;
}  // namespace Engine

namespace Render {

class TextureAtlas;
struct AtlasRect;

// Draws the 3D world of one Engine::World: sky, meshes, blocky skinned meshes, particles, blob
// shadows and trails. Every mesh kind goes out as one instanced draw, so a level of hundreds of
// objects costs a handful of draw calls.
class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Init(TextureAtlas& atlas, std::string& error);
    // Draws into the bound framebuffer, viewport (0, 0, width, height).
    void Render(Engine::World& world, int width, int height, RenderStats& stats);
    // The same through a given camera (nullptr: the sky only).
    void Render(Engine::World& world, int width, int height, RenderStats& stats, const Engine::Camera* camera);

    // Per instance, as the shader reads it.
    struct Instance {
        float model[16];
        float color[4];
        float side[4];
        float top[4];
        float front[4];
        float params[4];  // tiling x, tiling y, emission, edge outline
        float scroll[4];
    };

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0, instances = 0;
        GLsizei indexCount = 0;
        std::size_t capacity = 0;
    };
    struct Blob {
        float x, y, z, strength, rx, rz;
    };
    enum MeshKind { Box, Cylinder, Cone, Sphere, Plane, Wedge, Pyramid, MeshKindCount };
    using Pass = std::array<std::vector<Instance>, MeshKindCount>;

    static int KindOf(const std::string& mesh);
    void BuildMesh(GpuMesh& mesh, int kind);
    void Gather(Engine::World& world, const Engine::Matrix4x4& viewProj, Engine::Vector3 cameraPos,
                RenderStats& stats);
    void AddInstance(int kind, const Engine::Matrix4x4& m, const Engine::Material& material, bool outline,
                     bool ground, float alpha = 1);
    // What the camera follows is kept in sight: the props between the camera and it (a tree the
    // player mines from its far side, a house it walks behind) are drawn see-through.
    void FindFocus(Engine::World& world, const Engine::Camera* camera, Engine::Vector3 cameraPos);
    bool HidesFocus(const Engine::MeshRenderer& mesh, const Engine::Bounds& bounds) const;
    void AddSkinnedParts(Engine::World& world, RenderStats& stats);
    void AddBlob(Engine::Vector3 bottomCenter, float rx, float rz, float strength);
    float GroundHeightBelow(Engine::Vector3 p) const;
    void DrawBatches(Pass& batches, RenderStats& stats);
    void DrawSky(const Engine::Matrix4x4& viewProj, Engine::Vector3 cameraPos, RenderStats& stats);
    void DrawShadows(RenderStats& stats);
    void DrawTrails(Engine::World& world, Engine::Vector3 cameraPos, RenderStats& stats);
    bool InView(const Engine::Vector3& center, float radius) const;

    TextureAtlas* atlas_ = nullptr;
    Shader solidShader_, cutoutShader_, shadow_, trail_, sky_;
    std::array<GpuMesh, MeshKindCount> meshes_{};
    Pass solid_;        // opaque; drawn first, near to far
    Pass cutout_;       // opaque with see-through texels
    Pass ground_;       // what catches shadows, drawn after what stands on it
    Pass transparent_;  // blended, far to near
    std::vector<Blob> blobs_;
    std::vector<std::pair<Engine::Vector3, Engine::Vector3>> receivers_;  // world boxes that catch shadows
    // This frame's meshes with what the culling and the blobs need, found in one walk: each mesh
    // and its transform are read once a frame (a cache miss apiece in a level of thousands), not
    // once for the shadow catchers and again for the drawing; only meshes in view are read again.
    struct Placed {
        const Engine::MeshRenderer* mesh;
        const Engine::Matrix4x4* meshToWorld;
        Engine::Bounds bounds;
        bool castShadows, receiveShadows;
    };
    std::vector<Placed> placed_;
    // The receivers by square cells of the ground plane, so a blob looks only at those above and
    // below its own cell: receiver indices cell by cell (`receiverCells_` from `cellStart_`), plus
    // the few that cover too many cells to list, which every blob looks at.
    void IndexReceivers();
    // A transform's world matrix, each ancestor's worked out once per skinned mesh: the bones of
    // one rig share their chain up to the scene root.
    const Engine::Matrix4x4& ChainToWorld(const Engine::Transform& t);
    std::vector<std::pair<const Engine::Transform*, Engine::Matrix4x4>> chain_;
    int CellX(float x) const;
    int CellZ(float z) const;
    float cellOriginX_ = 0, cellOriginZ_ = 0, cellEndX_ = 0, cellEndZ_ = 0, cellSize_ = 1;
    int cellsX_ = 0, cellsZ_ = 0;
    std::vector<std::uint32_t> cellStart_;
    std::vector<std::uint32_t> cellFill_;
    std::vector<std::uint32_t> receiverCells_;
    std::vector<std::uint32_t> wideReceivers_;
    std::vector<float> trailVertices_;
    std::vector<std::uint16_t> trailIndices_;
    GLuint quadVao_ = 0, quadVbo_ = 0, blobVbo_ = 0, trailVao_ = 0, trailVbo_ = 0, trailIbo_ = 0, skyVao_ = 0;
    std::array<std::array<float, 4>, 6> frustum_{};
    const Engine::Transform* focus_ = nullptr;  // this frame's followed target, if any
    Engine::Vector3 focusPoint_{}, cameraPoint_{};
    Engine::Vector3 lightDir_{0.4f, -0.8f, 0.45f};
    float shadowStrength_ = 0.35f;
    Engine::Vector3 horizon_{}, zenith_{};
};

}  // namespace Render
