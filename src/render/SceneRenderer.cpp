/*
 * Turns one world into a frame of instanced OpenGL draws. Init builds the shaders, the mesh
 * buffers and the vertex arrays, and must succeed before Render is called, since Gather and the
 * draws use what it makes. Render then works in a fixed order: light and followed target first,
 * next Gather, which sorts the world's contents into four passes plus a list of shadow blobs, and
 * last the draws, opaque before blended. The passes, blobs and receiver cells are members refilled
 * each frame, so their memory is reused. GL state is handed from step to step, which makes the
 * order of the draw calls part of the contract.
 */
#include "render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/graphics/BlockyMesh.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/GraphicsRegistry.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleBurst.h"
#include "engine/graphics/RigRenderer.h"
#include "engine/graphics/SkinnedMeshStandIn.h"
#include "engine/graphics/StateDrivenCamera.h"
#include "engine/graphics/TrailRenderer.h"
#include "engine/graphics/VirtualCamera.h"
#include "render/MeshBuilder.h"
#include "render/Shaders.h"
#include "render/TextureAtlas.h"

namespace Render {
namespace {

using Engine::Color;
using Engine::Matrix4x4;
using Engine::Quaternion;
using Engine::Vector3;

// The world's fragment shader; the cutout variant drops see-through texels (a helmet's face
// opening). Solid surfaces use the plain one, so the depth test can reject hidden pixels early.
void SetRect(float out[4], const AtlasRect& r) {
    out[0] = r.u0;
    out[1] = r.v0;
    out[2] = r.du;
    out[3] = r.dv;
}

// A part's rect inside a 32x32 skin placed at `skin`.
void SetSkinRect(float out[4], const AtlasRect& skin, const Engine::SkinRect& part) {
    // Skin rects are in pixels of a 32x32 image, so they are first scaled to a fraction of the
    // skin and then to the skin's share of the atlas. A part at x = 8 starts a quarter of the way
    // across: u0 + 0.25 * du.
    constexpr float k = 1.f / 32.f;
    out[0] = skin.u0 + part.x * k * skin.du;
    out[1] = skin.v0 + part.y * k * skin.dv;
    out[2] = part.width * k * skin.du;
    out[3] = part.height * k * skin.dv;
}

Vector3 ToVec(const Color& c) {
    return {c.r, c.g, c.b};
}

void Uniform3(GLint loc, Vector3 v) {
    glUniform3f(loc, v.x, v.y, v.z);
}

}  // namespace

SceneRenderer::SceneRenderer() = default;

SceneRenderer::~SceneRenderer() {
    // GL ignores the name 0 in its delete calls, so this also works after an Init that stopped
    // halfway. The GL context that made the objects has to be current here.
    for (auto& m : meshes_) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        GLuint buffers[] = {m.vbo, m.ibo, m.instances};
        glDeleteBuffers(3, buffers);
    }
    GLuint vaos[] = {quadVao_, trailVao_, skyVao_};
    glDeleteVertexArrays(3, vaos);
    GLuint buffers[] = {quadVbo_, blobVbo_, trailVbo_, trailIbo_};
    glDeleteBuffers(4, buffers);
}

// Unknown names fall back to Box, so a mistyped mesh still shows up as something. The result
// indexes meshes_ and the batches of a Pass, so it has to stay below MeshKindCount.
int SceneRenderer::KindOf(const std::string& mesh) {
    if (mesh == "box") return Box;
    if (mesh == "cylinder") return Cylinder;
    if (mesh == "cone") return Cone;
    if (mesh == "sphere") return Sphere;
    if (mesh == "plane") return Plane;
    if (mesh == "wedge") return Wedge;
    if (mesh == "pyramid") return Pyramid;
    return Box;
}

void SceneRenderer::BuildMesh(GpuMesh& mesh, int kind) {
    // Indexed by MeshKind, so the order here must follow that enum. A new kind needs an entry in
    // the enum, here and in KindOf.
    static const char* names[] = {"box", "cylinder", "cone", "sphere", "plane", "wedge", "pyramid"};
    MeshData data = MeshBuilder::Build(names[kind]);
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // Locations 0 to 3 hold the per-vertex data; the per-instance data starts at 4, below.
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, face)));
    glGenBuffers(1, &mesh.ibo);
    // The vertex array remembers its element buffer, so this bind must happen while mesh.vao is
    // bound. DrawBatches relies on it and binds no index buffer itself.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    // Indices are 16-bit, as the GL_UNSIGNED_SHORT in DrawBatches expects, so a mesh can address
    // at most 65536 vertices.
    mesh.indexCount = static_cast<GLsizei>(data.indices.size());

    glGenBuffers(1, &mesh.instances);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
    const GLsizei istride = sizeof(Instance);
    // An Instance is 40 floats, 160 bytes, read as ten vec4 attributes: the model matrix at
    // locations 4 to 7, then color 8, side 9, top 10, front 11, params 12 and scroll 13. A field
    // added to or moved in Instance changes this loop and the shader inputs with it.
    for (int i = 0; i < 10; ++i) {
        GLuint loc = static_cast<GLuint>(4 + i);
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, istride,
                              reinterpret_cast<void*>(static_cast<std::size_t>(i) * 16));
        // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
        glVertexAttribDivisor(loc, 1);
    }
    glBindVertexArray(0);
}

// Returns false with a message in error on the first shader that does not build or on a GL error
// at the end. The atlas is kept by pointer, so it must outlive the renderer.
bool SceneRenderer::Init(TextureAtlas& atlas, std::string& error) {
    atlas_ = &atlas;
    // GLSL wants the version directive ahead of everything else, so the define is put between it
    // and the shared body. Both world shaders come from that one body and differ in CUTOUT alone.
    const std::string cutoutFs = std::string("#version 300 es\n#define CUTOUT 1\n") + Shaders::WorldFsBody;
    const std::string solidFs = std::string("#version 300 es\n") + Shaders::WorldFsBody;
    if (!cutoutShader_.Build(Shaders::WorldVs, cutoutFs.c_str(), error) ||
        !solidShader_.Build(Shaders::WorldVs, solidFs.c_str(), error) ||
        !shadow_.Build(Shaders::ShadowVs, Shaders::ShadowFs, error) ||
        !trail_.Build(Shaders::TrailVs, Shaders::TrailFs, error) ||
        !sky_.Build(Shaders::SkyVs, Shaders::SkyFs, error))
        return false;
    for (int k = 0; k < MeshKindCount; ++k) BuildMesh(meshes_[static_cast<std::size_t>(k)], k);

    // Blob shadows: one quad, instanced.
    const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &quadVao_);
    glBindVertexArray(quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    glGenBuffers(1, &blobVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, blobVbo_);
    glEnableVertexAttribArray(1);
    // A Blob is read as a vec4 of x, y, z and strength, then a vec2 of rx and rz that starts 16
    // bytes in. Reordering the struct's fields breaks this.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Blob), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Blob), reinterpret_cast<void*>(16));
    glVertexAttribDivisor(2, 1);

    glGenVertexArrays(1, &trailVao_);
    glBindVertexArray(trailVao_);
    glGenBuffers(1, &trailVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, trailVbo_);
    glEnableVertexAttribArray(0);
    // A trail vertex is seven floats, 28 bytes: position, then a colour with alpha from byte 12
    // on. DrawTrails counts its vertices by the same seven.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 28, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<void*>(12));
    glGenBuffers(1, &trailIbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, trailIbo_);

    // No attribute is enabled in this vertex array: the sky's three vertices take nothing from a
    // buffer, but a vertex array is still bound for the draw.
    glGenVertexArrays(1, &skyVao_);
    glBindVertexArray(0);
    if (std::string e = GlError(); !e.empty()) {
        error = "scene renderer set-up: " + e;
        return false;
    }
    return true;
}

// Sphere against the six planes from Gather, whose normals point into the view. A sphere is
// rejected once it lies wholly behind one plane, so one near a corner may pass though it is out of
// sight, while none that reaches into view is dropped. The comparison with radius holds because
// Gather scales the normals to length 1.
bool SceneRenderer::InView(const Vector3& c, float radius) const {
    for (const auto& p : frustum_)
        if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
    return true;
}

void SceneRenderer::AddInstance(int kind, const Matrix4x4& m, const Engine::Material& mat, bool outline,
                                bool ground, float alpha) {
    const AtlasRect& side = atlas_->Get(mat.texture);
    // Top and front fall back to the side texture when the material names none.
    const AtlasRect& top = mat.topTexture.empty() ? side : atlas_->Get(mat.topTexture);
    const AtlasRect& front = mat.frontTexture.empty() ? side : atlas_->Get(mat.frontTexture);
    // The order of these tests matters. Alpha comes first, so a prop faded by Gather (1 * 0.3 =
    // 0.3) is blended whatever its texture; next come see-through texels, so a shadow catcher with
    // such a texture lands in cutout_, not in ground_.
    auto& pass = mat.color.a * alpha < 0.99f                         ? transparent_
                 : (side.hasAlpha || top.hasAlpha || front.hasAlpha) ? cutout_
                 : ground                                            ? ground_
                                                                     : solid_;
    Instance& in = pass[static_cast<std::size_t>(kind)].emplace_back();
    std::memcpy(in.model, m.m.data(), sizeof(in.model));
    in.color[0] = mat.color.r;
    in.color[1] = mat.color.g;
    in.color[2] = mat.color.b;
    in.color[3] = mat.color.a * alpha;
    SetRect(in.side, side);
    SetRect(in.top, top);
    SetRect(in.front, front);
    in.params[0] = mat.tiling.x;
    in.params[1] = mat.tiling.y;
    in.params[2] = mat.emission;
    in.params[3] = outline ? 1.f : 0.f;
    in.scroll[0] = mat.scroll.x;
    in.scroll[1] = mat.scroll.y;
    in.scroll[2] = in.scroll[3] = 0;
}

// Cell column of a world x, clamped so that a box edge lying exactly on the far border still falls
// in the last column. With origin 0 and cells of 4, x = 9 gives column 2. Needs cellsX_ of at
// least 1, or the clamp has an upper bound below its lower one.
int SceneRenderer::CellX(float x) const {
    return std::clamp(static_cast<int>((x - cellOriginX_) / cellSize_), 0, cellsX_ - 1);
}

int SceneRenderer::CellZ(float z) const {
    return std::clamp(static_cast<int>((z - cellOriginZ_) / cellSize_), 0, cellsZ_ - 1);
}

// Builds the lookup for GroundHeightBelow as a counting sort: the first walk counts receivers per
// cell, a running sum turns the counts into start offsets, and the second walk writes the indices.
// The two walks must skip exactly the same receivers, or the second would write outside the room
// the first one counted.
void SceneRenderer::IndexReceivers() {
    // Zero cells is the sign for "no grid", which GroundHeightBelow checks before it computes a
    // cell.
    cellsX_ = cellsZ_ = 0;
    cellStart_.clear();
    receiverCells_.clear();
    wideReceivers_.clear();
    // A box with an endless or undefined side cannot be put in cells: every blob looks at it.
    auto gridded = [this](std::uint32_t i) {
        const auto& [lo, hi] = receivers_[i];
        return std::isfinite(lo.x) && std::isfinite(lo.z) && std::isfinite(hi.x) && std::isfinite(hi.z);
    };
    // Starts inside out (x1 < x0) to mean that no box has been seen yet; the first gridded one
    // replaces all four values, so the origin is not drawn into the area by accident.
    float x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    for (std::uint32_t i = 0; i < receivers_.size(); ++i) {
        if (!gridded(i)) continue;
        const auto& [lo, hi] = receivers_[i];
        if (x1 < x0) x0 = lo.x, z0 = lo.z, x1 = hi.x, z1 = hi.z;
        x0 = std::min(x0, lo.x), z0 = std::min(z0, lo.z);
        x1 = std::max(x1, hi.x), z1 = std::max(z1, hi.z);
    }
    // Nothing can be put in cells, so whatever receivers there are go on the list that is searched
    // for each blob.
    if (x1 < x0 || z1 < z0) {
        for (std::uint32_t i = 0; i < receivers_.size(); ++i) wideReceivers_.push_back(i);
        return;
    }
    // Cells of at least 4 m, at most 128 to a side.
    constexpr int kMaxCells = 128;
    // The longer side decides the cell size. A level 300 m long keeps 4 m cells and gets 76 of
    // them; one 1000 m long gets cells of 7.8125 m, where 1000 / 7.8125 + 1 = 129 is clamped to
    // 128 below.
    cellSize_ = std::max({4.f, (x1 - x0) / kMaxCells, (z1 - z0) / kMaxCells});
    cellOriginX_ = x0, cellOriginZ_ = z0, cellEndX_ = x1, cellEndZ_ = z1;
    cellsX_ = std::clamp(static_cast<int>((x1 - x0) / cellSize_) + 1, 1, kMaxCells);
    cellsZ_ = std::clamp(static_cast<int>((z1 - z0) / cellSize_) + 1, 1, kMaxCells);
    // A receiver over more than this many cells (the ground of a whole level) is looked at by all.
    constexpr int kWide = 16;
    const auto cells = static_cast<std::size_t>(cellsX_) * static_cast<std::size_t>(cellsZ_);
    // One entry more than there are cells, with the count of cell c kept at c + 1. Counts of 2, 0
    // and 1 are stored as 0, 2, 0, 1 and summed to 0, 2, 2, 3, so cell c owns the range from
    // cellStart_[c] up to cellStart_[c + 1].
    cellStart_.assign(cells + 1, 0);
    for (std::uint32_t i = 0; i < receivers_.size(); ++i) {
        if (!gridded(i)) {
            wideReceivers_.push_back(i);
            continue;
        }
        const auto& [lo, hi] = receivers_[i];
        const int ax = CellX(lo.x), bx = CellX(hi.x), az = CellZ(lo.z), bz = CellZ(hi.z);
        // A receiver over 4 by 4 cells is still listed cell by cell, one over 17 by 1 is not. This
        // bounds how many entries a single receiver can add to receiverCells_.
        if ((bx - ax + 1) * (bz - az + 1) > kWide) {
            wideReceivers_.push_back(i);
            continue;
        }
        for (int z = az; z <= bz; ++z)
            for (int x = ax; x <= bx; ++x) ++cellStart_[static_cast<std::size_t>(z * cellsX_ + x) + 1];
    }
    for (std::size_t c = 1; c <= cells; ++c) cellStart_[c] += cellStart_[c - 1];
    receiverCells_.resize(cellStart_.back());
    // Write positions are a separate copy, because the lookup still needs the untouched starts
    // afterwards. When the fill is done, each position has reached the start of the next cell.
    cellFill_.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (std::uint32_t i = 0; i < receivers_.size(); ++i) {
        if (!gridded(i)) continue;
        const auto& [lo, hi] = receivers_[i];
        const int ax = CellX(lo.x), bx = CellX(hi.x), az = CellZ(lo.z), bz = CellZ(hi.z);
        // Has to be the same test as in the counting walk above.
        if ((bx - ax + 1) * (bz - az + 1) > kWide) continue;
        for (int z = az; z <= bz; ++z)
            for (int x = ax; x <= bx; ++x) receiverCells_[cellFill_[static_cast<std::size_t>(z * cellsX_ + x)]++] = i;
    }
}

// The highest receiver top under the point and at most 5 cm above it; the order receivers are
// looked at in does not matter, so looking only at the point's cell gives the same height.
float SceneRenderer::GroundHeightBelow(Vector3 p) const {
    // A value far below any expected ground stands for "nothing found"; the return line turns it
    // into height 0.
    float best = -1e9f;
    auto look = [&](std::uint32_t i) {
        const auto& [lo, hi] = receivers_[i];
        if (p.x >= lo.x && p.x <= hi.x && p.z >= lo.z && p.z <= hi.z && hi.y <= p.y + 0.05f)
            best = std::max(best, hi.y);
    };
    for (std::uint32_t i : wideReceivers_) look(i);
    // The grid's edges enclose all gridded receivers, so a point outside them can only be over a
    // wide one. Without this test the clamp in CellX and CellZ would send the point to a border
    // cell for nothing.
    if (cellsX_ > 0 && p.x >= cellOriginX_ && p.x <= cellEndX_ && p.z >= cellOriginZ_ && p.z <= cellEndZ_) {
        const auto cell = static_cast<std::size_t>(CellZ(p.z) * cellsX_ + CellX(p.x));
        for (std::uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) look(receiverCells_[k]);
    }
    return best > -1e8f ? best : 0.f;
}

// Places a soft shadow on the ground under an object. It needs receivers_ and the cells from
// IndexReceivers, as well as this frame's lightDir_.
void SceneRenderer::AddBlob(Vector3 bottom, float rx, float rz, float strength) {
    float ground = GroundHeightBelow(bottom);
    float height = std::max(0.f, bottom.y - ground);
    // The shadow fades evenly with height and is gone at 9 m: 4.5 m up leaves half the strength.
    // From about 8.9 m on no blob is added at all.
    float fade = Engine::Mathf::Clamp01(1 - height / 9);
    if (fade <= 0.01f) return;
    // Slide the blob a little along the sun so high things throw their shade away from it.
    Vector3 l = lightDir_;
    // A light lower in the sky pushes the blob further: at height 2 with l.y = -0.8 the slide is
    // 0.7 / 0.8 = 0.875, then multiplied by l.x and l.z. For light near level or from below, the
    // slide is 0, which also keeps the division away from zero.
    float slide = l.y < -0.1f ? height * 0.35f / -l.y : 0;
    float grow = 1 + height * 0.08f;
    // Lifted 1.5 cm so the quad does not share its depth with the ground; Render adds a polygon
    // offset for the same reason.
    blobs_.push_back({bottom.x + l.x * slide, ground + 0.015f, bottom.z + l.z * slide, strength * fade,
                      rx * grow, rz * grow});
}

// Looks the transform up by address in chain_ and otherwise works it out from its parent, adding
// the ancestors before the child. The returned reference points into a vector, so it lasts only
// until a later call adds an entry: use it at once or copy it.
const Matrix4x4& SceneRenderer::ChainToWorld(const Engine::Transform& t) {
    for (const auto& [known, m] : chain_)
        if (known == &t) return m;
    const Matrix4x4 local = Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    // The same product, in the same order, as LocalToWorldMatrix.
    Matrix4x4 world = local;
    // The product is stored by value in world before emplace_back below, which may move the
    // entries the parent's reference points to.
    if (const Engine::Transform* parent = t.parent()) world = ChainToWorld(*parent) * local;
    chain_.emplace_back(&t, world);
    return chain_.back().second;
}

// Adds each part of a blocky mesh as one instance of the Box mesh, placed by its bone. Parts whose
// bone number is out of range or whose bone is gone are skipped, and the rest of the mesh is still
// drawn.
void SceneRenderer::AddSkinnedParts(Engine::World& world, RenderStats& stats) {
    auto& registry = Engine::GraphicsRegistry::Of(world);
    for (Engine::SkinnedMeshStandIn* skin : registry.skinnedMeshes()) {
        const Engine::BlockyMesh* mesh = skin->sharedMesh();
        if (!mesh) continue;
        const AtlasRect& tex = atlas_->Get(skin->material.texture);
        const bool textured = !skin->material.texture.empty();
        const Color& c = skin->material.color;
        // The whole skin goes to one pass, chosen by its texture; the material colour's alpha
        // plays no part, as the instances are written with alpha 1.
        auto& batch = (tex.hasAlpha ? cutout_ : solid_)[Box];
        // Cached matrices hold for one skin in one frame; kept any longer, they would show bones
        // where they used to be.
        chain_.clear();
        for (const Engine::BlockyPart& part : mesh->parts) {
            // The cast turns a negative bone number into a huge one, so the single comparison
            // below covers both ends of the range.
            auto bi = static_cast<std::size_t>(part.bone);
            if (bi >= skin->bones.size()) continue;
            Engine::Transform* bone = skin->bones[bi].Get();
            if (!bone) continue;
            // Stretches the box mesh to the part's size and moves it to its centre in the bone's
            // space, before the bone's own world matrix applies.
            Matrix4x4 m = ChainToWorld(*bone) * Matrix4x4::TRS(part.center, Quaternion::identity(), part.size);
            Vector3 centre = m.MultiplyPoint({0, 0, 0});
            // Each part is tested on its own with a fixed radius of 0.5, which is meant for parts
            // whose half diagonal in the world stays within that.
            if (!InView(centre, 0.5f)) {
                ++stats.culled;
                continue;
            }
            Instance& in = batch.emplace_back();
            std::memcpy(in.model, m.m.data(), sizeof(in.model));
            in.color[0] = c.r;
            in.color[1] = c.g;
            in.color[2] = c.b;
            in.color[3] = 1;
            // Part rects make sense only inside a skin image. Without a texture the whole rect the
            // atlas gave is used for all faces.
            if (textured) {
                SetSkinRect(in.side, tex, part.side);
                SetSkinRect(in.top, tex, part.top);
                SetSkinRect(in.front, tex, part.front);
            } else {
                SetRect(in.side, tex);
                SetRect(in.top, tex);
                SetRect(in.front, tex);
            }
            in.params[0] = in.params[1] = 1;
            in.params[2] = skin->material.emission;
            // A fainter edge outline than the full 1 that AddInstance gives to outlined props.
            in.params[3] = 0.6f;
            in.scroll[0] = in.scroll[1] = in.scroll[2] = in.scroll[3] = 0;
        }
    }
}

void SceneRenderer::FindFocus(Engine::World& world, const Engine::Camera* camera, Vector3 cameraPos) {
    // Cleared first, so a target from an earlier frame is not used after its camera or object has
    // gone. focusPoint_ and cameraPoint_ have meaning only while focus_ is set.
    focus_ = nullptr;
    for (const Engine::StateDrivenCamera* rig : Engine::GraphicsRegistry::Of(world).cameraRigs()) {
        // Only a rig that drives the camera being drawn counts; if it has no target to follow, the
        // search goes on with the next rig.
        if (rig->outputCamera() != camera) continue;
        const Engine::VirtualCamera* shown = rig->activeCamera();
        if (const Engine::Transform* target = shown ? shown->follow.Get() : nullptr) {
            focus_ = target;
            // About the chest of a character: what hides its body, not what hides its feet.
            focusPoint_ = target->position() + Vector3{0, 0.9f, 0};
            cameraPoint_ = cameraPos;
            return;
        }
    }
}

// Callers must check focus_ first, because the last line dereferences it.
bool SceneRenderer::HidesFocus(const Engine::MeshRenderer& mesh, const Engine::Bounds& b) const {
    // The segment from the camera to the focus against the box grown a little, by slabs; a box
    // that only begins in the last half metre is beside the focus, not in front of it.
    constexpr float kPad = 0.2f, kNearFocus = 0.5f;
    const Vector3 d = focusPoint_ - cameraPoint_;
    const float length = d.magnitude();
    if (length < 1e-3f) return false;
    const Vector3 lo = b.min(), hi = b.max();
    // Positions on the segment run from 0 at the camera to 1 at the focus. With the focus 10 m
    // away, leave starts at 0.95: a box spanning 4 to 5 m, padded to 3.8 to 5.2, gives 0.38 to
    // 0.52 and hides it, while one beginning at 9.8 m enters at 0.96 and does not.
    float enter = 0, leave = 1 - kNearFocus / length;
    const float o[3] = {cameraPoint_.x, cameraPoint_.y, cameraPoint_.z};
    const float dir[3] = {d.x, d.y, d.z};
    const float mn[3] = {lo.x - kPad, lo.y - kPad, lo.z - kPad}, mx[3] = {hi.x + kPad, hi.y + kPad, hi.z + kPad};
    for (int a = 0; a < 3; ++a) {
        // The segment runs along this slab, so dividing by dir would blow up. It is either between
        // the two faces for its whole length or misses the box.
        if (std::fabs(dir[a]) < 1e-6f) {
            if (o[a] < mn[a] || o[a] > mx[a]) return false;
            continue;
        }
        float t0 = (mn[a] - o[a]) / dir[a], t1 = (mx[a] - o[a]) / dir[a];
        // Looking down an axis swaps which face is met first.
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    // What the focus carries (a tool in hand, its pointer) is part of it.
    return !mesh.transform().IsChildOf(*focus_);
}

// Fills the passes, the blobs and the receivers for this frame. FindFocus must have run, and
// lightDir_ and shadowStrength_ must be set, because the props and their blobs depend on them.
void SceneRenderer::Gather(Engine::World& world, const Matrix4x4& vp, Vector3 cameraPos, RenderStats& stats) {
    for (auto* pass : {&solid_, &cutout_, &ground_, &transparent_})
        for (auto& b : *pass) b.clear();
    blobs_.clear();
    receivers_.clear();

    // Frustum planes from the view-projection rows.
    for (int i = 0; i < 3; ++i)
        for (int s = 0; s < 2; ++s) {
            // Planes come out in pairs: left and right, bottom and top, near and far. Clip space
            // keeps -w <= x <= w, so row 3 plus row i is the lower limit and row 3 minus row i the
            // upper one.
            auto& p = frustum_[static_cast<std::size_t>(i * 2 + s)];
            float sign = s ? -1.f : 1.f;
            for (int c = 0; c < 4; ++c) p[static_cast<std::size_t>(c)] = vp(3, c) + sign * vp(i, c);
            // Dividing by the normal's length makes the plane value a distance in world units, as
            // InView needs.
            float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            if (len > 0)
                for (float& v : p) v /= len;
        }

    auto& registry = Engine::GraphicsRegistry::Of(world);
    placed_.clear();
    for (const Engine::MeshRenderer* r : registry.meshes()) {
        const Engine::MeshRenderer::Placement& at = r->placement();
        // Keeps a pointer to the matrix, not a copy, so it has to stay in place until AddInstance
        // has copied it below.
        placed_.push_back({r, &at.meshToWorld, at.bounds, r->castShadows, r->receiveShadows});
        if (r->receiveShadows) receivers_.push_back({at.bounds.min(), at.bounds.max()});
    }
    // Needs the complete list of receivers, and must come before the first AddBlob, hence a
    // separate walk over placed_ afterwards.
    IndexReceivers();

    for (const Placed& p : placed_) {
        const Engine::Bounds& b = p.bounds;
        Vector3 size = b.size;
        // Comes before the view test on purpose: the shadow of an object just out of view can
        // still reach into it. Shadow catchers and things 12 m or wider get no blob. The half size
        // is a little more than half the object, so 1 m of width gives 0.7.
        if (p.castShadows && !p.receiveShadows && std::max(size.x, size.z) < 12)
            AddBlob({b.center.x, b.min().y, b.center.z}, size.x * 0.62f + 0.08f, size.z * 0.62f + 0.08f,
                    shadowStrength_);
        // Half the diagonal of the box is the radius of the sphere around it, so a turned or long
        // box is not culled early.
        if (!InView(b.center, size.magnitude() * 0.5f)) {
            ++stats.culled;
            continue;
        }
        int kind = KindOf(p.mesh->mesh);
        // Only props are made see-through: never what catches shadows (the ground, a path) nor
        // anything as large as a whole area.
        constexpr float kSeeThroughAlpha = 0.3f;
        // The cheap tests stand before HidesFocus, and focus_ stands first because HidesFocus may
        // not be called without it.
        const bool hides = focus_ && p.castShadows && !p.receiveShadows && std::max({size.x, size.y, size.z}) < 12 &&
                           HidesFocus(*p.mesh, b);
        AddInstance(kind, *p.meshToWorld, p.mesh->material, kind == Box || kind == Wedge, p.receiveShadows,
                    hides ? kSeeThroughAlpha : 1.f);
    }
    AddSkinnedParts(world, stats);
    // Rigs add just their shadow here, a third stronger than that of props and scaled by the rig's
    // world scale.
    for (Engine::RigRenderer* rig : registry.rigs()) {
        Vector3 p = rig->transform().position();
        Vector3 s = rig->transform().lossyScale();
        AddBlob(p, rig->shadowRadius * s.x, rig->shadowRadius * s.z, shadowStrength_ * 1.3f);
    }
    // Particles: little cubes that shrink as they age.
    auto& boxes = solid_[Box];
    for (Engine::ParticleBurst* burst : registry.particles()) {
        for (const auto& p : burst->live()) {
            float t = p.age / p.lifetime;
            // Shrinks slowly at first and fast at the end: at half its life a particle still has
            // 0.75 of its size. Ones close to zero are skipped below.
            float size = p.size * (1 - t * t);
            if (size <= 0.002f) continue;
            Color c = Color::Lerp(burst->color, burst->endColor, t);
            Matrix4x4 m = Matrix4x4::TRS(p.position, Quaternion::AngleAxis(p.spin * p.age, {1, 1, 0.3f}),
                                         {size, size, size});
            Instance& in = boxes.emplace_back();
            std::memcpy(in.model, m.m.data(), sizeof(in.model));
            in.color[0] = c.r;
            in.color[1] = c.g;
            in.color[2] = c.b;
            in.color[3] = 1;
            // The atlas's white area leaves the particle's own colour unchanged on all faces.
            SetRect(in.side, atlas_->white());
            SetRect(in.top, atlas_->white());
            SetRect(in.front, atlas_->white());
            in.params[0] = in.params[1] = 1;
            in.params[2] = 0.2f;
            in.params[3] = 0;
            in.scroll[0] = in.scroll[1] = in.scroll[2] = in.scroll[3] = 0;
        }
    }
    // Elements 12 to 14 of the column-major matrix are its translation. The squared distance gives
    // the same order without a square root.
    auto distance = [cameraPos](const Instance& i) {
        float dx = i.model[12] - cameraPos.x, dy = i.model[13] - cameraPos.y, dz = i.model[14] - cameraPos.z;
        return dx * dx + dy * dy + dz * dz;
    };
    // Solid things near to far, so hidden pixels fail the depth test before they are shaded;
    // see-through things far to near, so they blend over what is behind them.
    for (auto* pass : {&solid_, &cutout_})
        for (auto& batch : *pass)
            std::sort(batch.begin(), batch.end(), [&distance](const Instance& a, const Instance& b) {
                return distance(a) < distance(b);
            });
    // Sorted within one mesh kind, as each kind is a single draw; the kinds themselves follow the
    // order of MeshKind.
    for (auto& batch : transparent_)
        std::sort(batch.begin(), batch.end(),
                  [&distance](const Instance& a, const Instance& b) { return distance(a) > distance(b); });
}

// Draws one pass with a single call per mesh kind that has instances. The caller picks the shader
// and the blend and depth state.
void SceneRenderer::DrawBatches(Pass& batches, RenderStats& stats) {
    for (int k = 0; k < MeshKindCount; ++k) {
        auto& batch = batches[static_cast<std::size_t>(k)];
        if (batch.empty()) continue;
        GpuMesh& mesh = meshes_[static_cast<std::size_t>(k)];
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
        const std::size_t bytes = batch.size() * sizeof(Instance);
        // Grows to at least double, so a slowly rising count does not reallocate each frame: with
        // room for 10 instances (1600 bytes), an 11th needs 1760 and the buffer becomes 3200. New
        // storage keeps the same buffer name, so the attribute pointers from BuildMesh stay valid.
        if (bytes > mesh.capacity) {
            mesh.capacity = std::max(bytes, mesh.capacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.capacity), nullptr, GL_STREAM_DRAW);
        }
        // Up to four passes a frame overwrite this same buffer. That works because GL runs
        // commands in order, so an earlier draw still sees the data it was issued with.
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), batch.data());
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(batch.size()));
        ++stats.drawCalls;
        stats.instances += static_cast<int>(batch.size());
        stats.triangles += mesh.indexCount / 3 * static_cast<int>(batch.size());
    }
}

void SceneRenderer::DrawSky(const Matrix4x4& vp, Vector3 cameraPos, RenderStats& stats) {
    glDisable(GL_CULL_FACE);
    // GL_LEQUAL lets a pixel at exactly the cleared depth of 1 pass, which GL_LESS would reject.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    sky_.Use();
    glUniformMatrix4fv(sky_.Uniform("uInvViewProj"), 1, GL_FALSE, vp.Inverse().m.data());
    Uniform3(sky_.Uniform("uCameraPos"), cameraPos);
    Uniform3(sky_.Uniform("uHorizon"), horizon_);
    Uniform3(sky_.Uniform("uZenith"), zenith_);
    Uniform3(sky_.Uniform("uLightDir"), lightDir_);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    // Depth writes are turned back on here, but culling stays off, which suits the blended draws
    // that follow in Render.
    glDepthMask(GL_TRUE);
}

// Draws all blobs in one call. Render must already have put shadow_ in use and set blending and
// the polygon offset.
void SceneRenderer::DrawShadows(RenderStats& stats) {
    if (blobs_.empty()) return;
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, blobVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(blobs_.size() * sizeof(Blob)), blobs_.data(),
                 GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(blobs_.size()));
    ++stats.drawCalls;
    stats.shadows += static_cast<int>(blobs_.size());
}

// Builds a ribbon for each trail, turned toward the camera, and draws all of them together. The
// vertices are remade each frame because they depend on the camera's position.
void SceneRenderer::DrawTrails(Engine::World& world, Vector3 cameraPos, RenderStats& stats) {
    trailVertices_.clear();
    trailIndices_.clear();
    for (Engine::TrailRenderer* trail : Engine::GraphicsRegistry::Of(world).trails()) {
        const auto& pts = trail->points();
        if (pts.size() < 2) continue;
        // Indices are 16-bit, so the vertex total is kept below 65536. The first trail that would
        // pass 65000 ends the loop, and it and those after it are left out of this frame.
        if (trailVertices_.size() / 7 + pts.size() * 2 > 65000) break;
        auto base = static_cast<std::uint16_t>(trailVertices_.size() / 7);
        for (std::size_t i = 0; i < pts.size(); ++i) {
            // The direction at a point is taken from its two neighbours, which smooths the bends;
            // an end point stands in for its own missing neighbour.
            Vector3 prev = pts[i > 0 ? i - 1 : i].position,
                    next = pts[i + 1 < pts.size() ? i + 1 : i].position;
            Vector3 along = next - prev;
            // At right angles to both the trail and the line to the camera, so the ribbon shows
            // its broad side.
            Vector3 side = Vector3::Cross(along, cameraPos - pts[i].position).normalized();
            // 1 for a fresh point and 0 for one as old as trail->time, used for both width and
            // colour. At age 0.25 of 1 s, life is 0.75, so a width of 0.2 reaches 0.075 to either
            // side. The lower limit avoids dividing by zero.
            float life = Engine::Mathf::Clamp01(1 - pts[i].age / std::max(1e-3f, trail->time));
            Vector3 offset = side * (trail->width * 0.5f * life);
            Color c = Color::Lerp(trail->endColor, trail->color, life);
            for (Vector3 p : {pts[i].position + offset, pts[i].position - offset})
                trailVertices_.insert(trailVertices_.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a});
            if (i + 1 < pts.size()) {
                // Point i owns vertices a and a + 1, the next point a + 2 and a + 3. The second
                // point of the first trail has a = 2 and gives triangles 2, 3, 4 and 3, 5, 4.
                auto a = static_cast<std::uint16_t>(base + i * 2);
                trailIndices_.insert(trailIndices_.end(),
                                     {a, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 2),
                                      static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 3),
                                      static_cast<std::uint16_t>(a + 2)});
            }
        }
    }
    if (trailIndices_.empty()) return;
    glBindVertexArray(trailVao_);
    glBindBuffer(GL_ARRAY_BUFFER, trailVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(trailVertices_.size() * sizeof(float)),
                 trailVertices_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, trailIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(trailIndices_.size() * sizeof(std::uint16_t)), trailIndices_.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(trailIndices_.size()), GL_UNSIGNED_SHORT, nullptr);
    ++stats.drawCalls;
}

void SceneRenderer::Render(Engine::World& world, int width, int height, RenderStats& stats) {
    Render(world, width, height, stats, Engine::Camera::main(world));
}

void SceneRenderer::Render(Engine::World& world, int width, int height, RenderStats& stats,
                           const Engine::Camera* camera) {
    glViewport(0, 0, width, height);
    Color sky = camera ? camera->backgroundColor : Color{0.53f, 0.78f, 0.96f, 1};
    // The horizon is the sky colour taken 45 percent of the way to white, the zenith the same
    // colour darkened. A channel of 0.53 becomes about 0.74 and 0.43. The horizon also serves as
    // clear and fog colour, so distant things melt into the sky.
    horizon_ = Vector3::Lerp(ToVec(sky), {1, 1, 1}, 0.45f);
    zenith_ = ToVec(sky) * 0.82f;
    glClearColor(horizon_.x, horizon_.y, horizon_.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a camera the cleared colour is the whole picture.
    if (!camera) return;

    // A window of height 0 would otherwise divide by zero.
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.f;
    const Matrix4x4 vp = camera->ViewProjection(aspect);
    const Vector3 cameraPos = camera->transform().position();
    const float time = world.time();

    Engine::Light* light = Engine::Light::main(world);
    // Values for a world without a main light; a light replaces all of them below. This has to be
    // settled before Gather, whose blobs use lightDir_ and shadowStrength_.
    Vector3 lightColor{1, 0.97f, 0.9f}, skyAmbient{0.62f, 0.7f, 0.82f}, groundAmbient{0.42f, 0.38f, 0.32f};
    float ambient = 0.55f;
    shadowStrength_ = 0.35f;
    lightDir_ = Vector3{0.35f, -0.8f, 0.5f}.normalized();
    if (light) {
        lightDir_ = light->direction();
        lightColor = ToVec(light->color) * light->intensity;
        skyAmbient = ToVec(light->ambientSky);
        groundAmbient = ToVec(light->ambientGround);
        ambient = light->ambientIntensity;
        shadowStrength_ = light->shadowStrength;
    }

    // Before Gather, which asks for each prop in view whether it hides the focus.
    FindFocus(world, camera, cameraPos);
    Gather(world, vp, cameraPos, stats);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Our meshes wind counter-clockwise in a left-handed world, which reads clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_->texture());
    const float farPlane = camera->farClipPlane;
    // Uniforms belong to a program, so both world shaders get the full set. They keep it, which is
    // why the later switches between them set nothing again.
    for (Shader* s : {&solidShader_, &cutoutShader_}) {
        s->Use();
        glUniform1i(s->Uniform("uAtlas"), 0);
        glUniformMatrix4fv(s->Uniform("uViewProj"), 1, GL_FALSE, vp.m.data());
        glUniform1f(s->Uniform("uTime"), time);
        Uniform3(s->Uniform("uLightDir"), lightDir_);
        Uniform3(s->Uniform("uLightColor"), lightColor);
        Uniform3(s->Uniform("uSky"), skyAmbient * ambient);
        Uniform3(s->Uniform("uGround"), groundAmbient * ambient);
        Uniform3(s->Uniform("uFogColor"), horizon_);
        // The fog scales with the view distance: a far plane at 100 gives 30 and 95.
        glUniform2f(s->Uniform("uFog"), farPlane * 0.3f, farPlane * 0.95f);
        Uniform3(s->Uniform("uCameraPos"), cameraPos);
    }
    solidShader_.Use();
    DrawBatches(solid_, stats);
    cutoutShader_.Use();
    DrawBatches(cutout_, stats);
    // The ground last: most of it lies behind what stands on it.
    solidShader_.Use();
    DrawBatches(ground_, stats);
    // The sky last among the solid things: its pixels are only the ones the world left empty.
    DrawSky(vp, cameraPos, stats);

    // Shadows and see-through things blend over the solid world without writing depth.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth is still tested, so solid things cover shadows and trails, but blended surfaces do not
    // block one another.
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls the blobs slightly toward the viewer so they win the depth test against the ground
    // they lie on. Turned off again before the see-through props, which need their true depth.
    glPolygonOffset(-1, -2);
    shadow_.Use();
    glUniformMatrix4fv(shadow_.Uniform("uViewProj"), 1, GL_FALSE, vp.m.data());
    DrawShadows(stats);
    glDisable(GL_POLYGON_OFFSET_FILL);

    // The blended pass holds textures with and without see-through texels, so it uses the variant
    // that handles both. Culling is off by now, so back faces show through as well.
    cutoutShader_.Use();
    DrawBatches(transparent_, stats);

    trail_.Use();
    glUniformMatrix4fv(trail_.Uniform("uViewProj"), 1, GL_FALSE, vp.m.data());
    DrawTrails(world, cameraPos, stats);

    // glClear obeys the depth mask, so leaving it off would keep the next frame from clearing its
    // depth buffer.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace Render
