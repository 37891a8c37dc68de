/*
 * Generates the built-in meshes as vertex and index lists. Each shape works out corner positions
 * and hands them to a local Builder, which appends the vertices and settles the winding of each
 * triangle from its normal. Shapes therefore choose corner order for the texture coordinates and
 * need not care about winding. Nothing is shared between calls: every shape starts with an empty
 * Builder and returns its data.
 */
#include "render/MeshBuilder.h"

#include <array>
#include <cmath>
#include <map>

namespace Render {
namespace {

using Engine::Vector2;
using Engine::Vector3;

// Collects one mesh. Vertices are never merged, so neighbouring faces can keep different normals
// and texture coordinates at the same point.
struct Builder {
    MeshData data;

    // Returns the index of the new vertex. Indices are 16 bits, so a mesh can hold at most 65536
    // vertices before they wrap.
    std::uint16_t Add(Vector3 p, Vector3 n, Vector2 uv, FaceKind face, float edge) {
        data.vertices.push_back(
            {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, static_cast<float>(face), edge});
        return static_cast<std::uint16_t>(data.vertices.size() - 1);
    }
    // Emits a triangle so that it winds counter-clockwise around `n`.
    void Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c, Vector3 n) {
        auto P = [&](std::uint16_t i) {
            const auto& v = data.vertices[i].position;
            return Vector3{v[0], v[1], v[2]};
        };
        // The cross product points to the side from which a, b, c run counter-clockwise. If that
        // is against `n`, swapping two corners reverses it. In Plane, the edges (1,0,0) and
        // (1,0,-1) give (0,1,0), which agrees with the up normal, so nothing is swapped.
        Vector3 cross = Vector3::Cross(P(b) - P(a), P(c) - P(a));
        if (Vector3::Dot(cross, n) < 0) std::swap(b, c);
        data.indices.insert(data.indices.end(), {a, b, c});
    }
    // A quad from its corners top-left, top-right, bottom-right, bottom-left (as seen from outside).
    void Quad(Vector3 tl, Vector3 tr, Vector3 br, Vector3 bl, Vector3 n, FaceKind face, float edge) {
        auto a = Add(tl, n, {0, 0}, face, edge);
        auto b = Add(tr, n, {1, 0}, face, edge);
        auto c = Add(br, n, {1, 1}, face, edge);
        auto d = Add(bl, n, {0, 1}, face, edge);
        // Both triangles share the diagonal from top-left to bottom-right, and the four vertices
        // serve six indices.
        Triangle(a, b, c, n);
        Triangle(a, c, d, n);
    }
    // Derives the flat normal from the corners, so they may come in either order but must not lie
    // on one line. The outline flag is always 0 here.
    void Tri(Vector3 a, Vector2 ua, Vector3 b, Vector2 ub, Vector3 c, Vector2 uc, FaceKind face) {
        Vector3 n = Vector3::Cross(b - a, c - a).normalized();
        // Outward: away from the mesh centre (all our shapes are convex around the origin).
        if (Vector3::Dot(n, (a + b + c) / 3.f) < 0) n = -n;
        // C++ leaves the order in which the three Add calls run open, so the vertices may be
        // stored in a different order; each index still belongs to its own corner.
        Triangle(Add(a, n, ua, face, 0), Add(b, n, ub, face, 0), Add(c, n, uc, face, 0), n);
    }
};

}  // namespace

MeshData MeshBuilder::Build(const std::string& name) {
    if (name == "cylinder") return Cylinder();
    if (name == "cone") return Cone();
    if (name == "sphere") return Sphere();
    if (name == "plane") return Plane();
    if (name == "wedge") return Wedge();
    if (name == "pyramid") return Pyramid();
    return Box();
}

// Six separate quads give 24 vertices and 36 indices. Only +Z takes the front texture, and the
// underside shares the top one.
MeshData MeshBuilder::Box() {
    Builder b;
    const float h = 0.5f;
    // Left to right as a viewer facing each face sees it (the world is left-handed).
    b.Quad({h, h, h}, {-h, h, h}, {-h, -h, h}, {h, -h, h}, {0, 0, 1}, FaceKind::Front, 1);      // +Z
    b.Quad({-h, h, -h}, {h, h, -h}, {h, -h, -h}, {-h, -h, -h}, {0, 0, -1}, FaceKind::Side, 1);  // -Z
    b.Quad({h, h, -h}, {h, h, h}, {h, -h, h}, {h, -h, -h}, {1, 0, 0}, FaceKind::Side, 1);       // +X
    b.Quad({-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-h, -h, h}, {-1, 0, 0}, FaceKind::Side, 1);  // -X
    b.Quad({-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0}, FaceKind::Top, 1);        // +Y
    b.Quad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0}, FaceKind::Top, 1);   // -Y
    return b.data;
}

// A single quad at y = 0 that faces up; it has no underside of its own.
MeshData MeshBuilder::Plane() {
    Builder b;
    const float h = 0.5f;
    b.Quad({-h, 0, h}, {h, 0, h}, {h, 0, -h}, {-h, 0, -h}, {0, 1, 0}, FaceKind::Top, 0);
    return b.data;
}

// Each segment adds 10 vertices, four for the wall and three for each cap, so the default 10
// segments make 100. Fewer than 3 segments enclose no volume.
MeshData MeshBuilder::Cylinder(int segments) {
    Builder b;
    const float r = 0.5f, h = 0.5f;
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * Engine::Mathf::PI * i / segments, a1 = 2 * Engine::Mathf::PI * (i + 1) / segments;
        // The wall normal is taken at the middle angle, which is square to the flat facet: with 10
        // segments the first facet spans 0 to 36 degrees and faces 18.
        float am = (a0 + a1) * 0.5f;
        Vector3 p0{r * std::cos(a0), 0, r * std::sin(a0)}, p1{r * std::cos(a1), 0, r * std::sin(a1)};
        Vector3 n{std::cos(am), 0, std::sin(am)};
        float u0 = static_cast<float>(i) / segments, u1 = static_cast<float>(i + 1) / segments;
        auto tl = b.Add(p0 + Vector3{0, h, 0}, n, {u0, 0}, FaceKind::Side, 0);
        auto tr = b.Add(p1 + Vector3{0, h, 0}, n, {u1, 0}, FaceKind::Side, 0);
        auto br = b.Add(p1 - Vector3{0, h, 0}, n, {u1, 1}, FaceKind::Side, 0);
        auto bl = b.Add(p0 - Vector3{0, h, 0}, n, {u0, 1}, FaceKind::Side, 0);
        b.Triangle(tl, tr, br, n);
        b.Triangle(tl, br, bl, n);
        // Caps as fans round the centre.
        for (float y : {h, -h}) {
            // Both caps pass their corners in the same order, and Triangle turns the top one round
            // because its normal points the other way.
            Vector3 cn{0, y > 0 ? 1.f : -1.f, 0};
            auto c = b.Add({0, y, 0}, cn, {0.5f, 0.5f}, FaceKind::Top, 0);
            // Positions run from -0.5 to 0.5, so adding 0.5 maps the disc onto the texture: the
            // rim point at angle 0, x = 0.5 and z = 0, gets (1, 0.5).
            auto e0 = b.Add({p0.x, y, p0.z}, cn, {0.5f + p0.x, 0.5f - p0.z}, FaceKind::Top, 0);
            auto e1 = b.Add({p1.x, y, p1.z}, cn, {0.5f + p1.x, 0.5f - p1.z}, FaceKind::Top, 0);
            b.Triangle(c, e0, e1, cn);
        }
    }
    return b.data;
}

// Each segment is one slanted triangle up to the apex plus one slice of the base. The slanted
// normal is left to Tri, which can tell outward from inward because the origin lies inside the
// cone.
MeshData MeshBuilder::Cone(int segments) {
    Builder b;
    const float r = 0.5f, h = 0.5f;
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * Engine::Mathf::PI * i / segments, a1 = 2 * Engine::Mathf::PI * (i + 1) / segments;
        Vector3 p0{r * std::cos(a0), -h, r * std::sin(a0)}, p1{r * std::cos(a1), -h, r * std::sin(a1)};
        float u0 = static_cast<float>(i) / segments, u1 = static_cast<float>(i + 1) / segments;
        b.Tri({0, h, 0}, {(u0 + u1) * 0.5f, 0}, p0, {u1, 1}, p1, {u0, 1}, FaceKind::Side);
        Vector3 cn{0, -1, 0};
        auto c = b.Add({0, -h, 0}, cn, {0.5f, 0.5f}, FaceKind::Top, 0);
        auto e0 = b.Add(p0, cn, {0.5f + p0.x, 0.5f - p0.z}, FaceKind::Top, 0);
        auto e1 = b.Add(p1, cn, {0.5f + p1.x, 0.5f - p1.z}, FaceKind::Top, 0);
        b.Triangle(c, e0, e1, cn);
    }
    return b.data;
}

MeshData MeshBuilder::Sphere() {
    // An icosahedron split once: 80 flat faces read as a low-poly ball.
    const float t = (1 + std::sqrt(5.f)) / 2;
    std::vector<Vector3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                              {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<int, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                             {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                             {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                             {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    // Puts the 12 corners on a sphere of radius 0.5, the same half size as the other shapes.
    for (auto& p : v) p = p.normalized() * 0.5f;
    std::map<std::pair<int, int>, int> mid;
    // Returns the index of the midpoint of an edge, pushed out to the sphere. The key is ordered,
    // so edge (5, 11) and edge (11, 5) find the same point; the 20 faces ask 60 times but add only
    // 30 points, taking `v` from 12 to 42. The key refers to the parameters a and b, and the map
    // stores its own copy of the numbers.
    auto middle = [&](int a, int b) {
        auto key = std::minmax(a, b);
        auto it = mid.find(key);
        if (it != mid.end()) return it->second;
        v.push_back(((v[static_cast<std::size_t>(a)] + v[static_cast<std::size_t>(b)]) * 0.5f).normalized() *
                    0.5f);
        int index = static_cast<int>(v.size() - 1);
        mid[key] = index;
        return index;
    };
    std::vector<std::array<int, 3>> split;
    for (auto f : faces) {
        int a = middle(f[0], f[1]), b = middle(f[1], f[2]), c = middle(f[2], f[0]);
        // Three triangles at the corners and one in the middle replace each face.
        split.insert(split.end(), {{f[0], a, c}, {f[1], b, a}, {f[2], c, b}, {a, b, c}});
    }
    Builder b;
    // Wraps the texture once round the Y axis: u is 0.5 towards +X, and v runs from 0 at y = 0.5
    // to 1 at y = -0.5.
    auto uvOf = [](Vector3 p) {
        return Vector2{0.5f + std::atan2(p.z, p.x) / (2 * Engine::Mathf::PI), 0.5f - p.y};
    };
    for (auto f : split) {
        Vector3 a = v[static_cast<std::size_t>(f[0])], c1 = v[static_cast<std::size_t>(f[1])],
                c2 = v[static_cast<std::size_t>(f[2])];
        b.Tri(a, uvOf(a), c1, uvOf(c1), c2, uvOf(c2), FaceKind::Side);
    }
    return b.data;
}

MeshData MeshBuilder::Wedge() {
    // A roof: a triangular prism along Z, ridge on top.
    Builder b;
    const float h = 0.5f;
    Vector3 ridgeF{0, h, h}, ridgeB{0, h, -h};
    // Slopes (the roof texture).
    Vector3 nr = Vector3{1, 1, 0}.normalized(), nl = Vector3{-1, 1, 0}.normalized();
    // Corners start at the ridge so v = 0 lies along it. Seen from +X the left end is -Z, hence
    // ridgeB first; the other slope is seen from -X and starts with ridgeF.
    b.Quad(ridgeB, ridgeF, {h, -h, h}, {h, -h, -h}, nr, FaceKind::Top, 1);
    b.Quad(ridgeF, ridgeB, {-h, -h, -h}, {-h, -h, h}, nl, FaceKind::Top, 1);
    // Gable ends.
    b.Tri(ridgeF, {0.5f, 0}, {h, -h, h}, {0, 1}, {-h, -h, h}, {1, 1}, FaceKind::Front);
    b.Tri(ridgeB, {0.5f, 0}, {-h, -h, -h}, {0, 1}, {h, -h, -h}, {1, 1}, FaceKind::Side);
    b.Quad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0}, FaceKind::Side, 0);
    return b.data;
}

MeshData MeshBuilder::Pyramid() {
    Builder b;
    const float h = 0.5f;
    Vector3 apex{0, h, 0};
    // The corners go round the base starting on the +Z side, so i = 0 is the front face, and % 4
    // joins the last corner back to the first.
    Vector3 c[4] = {{h, -h, h}, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}};
    for (int i = 0; i < 4; ++i)
        b.Tri(apex, {0.5f, 0}, c[i], {0, 1}, c[(i + 1) % 4], {1, 1},
              i == 0 ? FaceKind::Front : FaceKind::Side);
    // Starting at c[2] gives the same corner order as the underside of Box, so the texture lies
    // the same way.
    b.Quad(c[2], c[3], c[0], c[1], {0, -1, 0}, FaceKind::Top, 0);
    return b.data;
}

}  // namespace Render
