/*
 * Checks the geometry of the built-in meshes on the CPU, with no renderer involved. One test walks
 * the triangles of every listed mesh name and tests winding, normals and size; the other counts
 * the box's vertices by the face kind stored in them, which is how material slots reach the mesh.
 */
#include <gtest/gtest.h>

#include "engine/graphics/MeshRenderer.h"
#include "render/MeshBuilder.h"

namespace {

using Engine::Vector3;

Vector3 P(const Render::MeshVertex& v) {
    return {v.position[0], v.position[1], v.position[2]};
}
Vector3 N(const Render::MeshVertex& v) {
    return {v.normal[0], v.normal[1], v.normal[2]};
}

// Back-face culling draws only triangles that wind the agreed way round their normal, and
// lighting needs normals that point out: a mesh breaking either shows holes or dark faces.
TEST(MeshBuilder, EveryMeshWindsRoundOutwardNormalsInsideTheUnitBox) {
    for (const char* name : Engine::MeshRenderer::kMeshNames) {
        Render::MeshData m = Render::MeshBuilder::Build(name);
        ASSERT_FALSE(m.indices.empty()) << name;
        ASSERT_EQ(m.indices.size() % 3, 0u) << name;
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            ASSERT_LT(m.indices[i + 2], m.vertices.size()) << name;
            const auto& a = m.vertices[m.indices[i]];
            const auto& b = m.vertices[m.indices[i + 1]];
            const auto& c = m.vertices[m.indices[i + 2]];
            Vector3 n = N(a);
            EXPECT_NEAR(n.magnitude(), 1, 1e-4f) << name;
            // The cross product's direction follows the corner order: edges along +x and then +y
            // give +z. Swapping two corners flips the sign, and a triangle without area gives
            // zero, so both fail.
            Vector3 cross = Vector3::Cross(P(b) - P(a), P(c) - P(a));
            EXPECT_GT(Vector3::Dot(cross, n), 0) << name << " triangle " << i / 3;
            Vector3 centre = (P(a) + P(b) + P(c)) / 3.f;
            // The outward check relies on the origin lying inside the mesh, and a flat sheet has
            // no inside.
            if (std::string(name) != "plane") {
                EXPECT_GT(Vector3::Dot(centre, n), 0) << name << " normal points in";
            }
        }
        for (const auto& v : m.vertices)
            for (float coord : v.position) EXPECT_LE(std::fabs(coord), 0.5f + 1e-5f) << name;
    }
}

TEST(MeshBuilder, BoxFacesCarryTheirMaterialSlotAndTheFrontFacesPlusZ) {
    Render::MeshData box = Render::MeshBuilder::Box();
    // Six faces with four corners each: corners are not shared, since each face needs its own
    // normal and slot.
    ASSERT_EQ(box.vertices.size(), 24u);
    int fronts = 0, tops = 0;
    for (const auto& v : box.vertices) {
        if (v.face == static_cast<float>(Render::FaceKind::Front)) {
            ++fronts;
            EXPECT_FLOAT_EQ(v.normal[2], 1);
        }
        if (v.face == static_cast<float>(Render::FaceKind::Top)) {
            ++tops;
            EXPECT_FLOAT_EQ(std::fabs(v.normal[1]), 1);
        }
    }
    EXPECT_EQ(fronts, 4);
    // Two faces of four corners carry the top kind, which is why the check above accepts a normal
    // of either sign along y.
    EXPECT_EQ(tops, 8);
    // Unknown names fall back to a box rather than nothing.
    EXPECT_EQ(Render::MeshBuilder::Build("teapot").vertices.size(), 24u);
}

}  // namespace
