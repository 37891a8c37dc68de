#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math/Math.h"

namespace Engine {

// The walkable surface as convex polygons that share edges, and the queries agents need on it:
// the nearest polygon to a point, the cheapest chain of polygons between two points (A* over
// edge midpoints) and the taut route through that chain (the funnel). Ours, so that every
// build of the game, native or WebAssembly, walks its helpers along exactly the same routes.
class NavPolyMesh {
public:
    struct Polygon {
        // Corners in the mesh builder's outline order, as indices into the mesh's vertices.
        std::vector<int> verts;
        // Per edge (verts[i] to verts[i + 1]): the polygon on the other side, or -1.
        std::vector<int> neighbours;
        // Triangles that give the surface's height over the polygon.
        std::vector<std::array<Vector3, 3>> detail;
    };

    NavPolyMesh() = default;
    // `climb` is how far above or below a polygon a point may be and still count as on it.
    NavPolyMesh(std::vector<Vector3> vertices, std::vector<Polygon> polygons, float climb);

    int polygonCount() const { return static_cast<int>(polygons_.size()); }

    // The polygon whose closest point to `center` is nearest, among those whose bounds meet the
    // box `center` ± `extents`; -1 when none does.
    int FindNearest(Vector3 center, Vector3 extents, Vector3& nearest) const;
    // The point of the polygon nearest to `point`: straight below or above it when over the
    // polygon, else on its outline.
    Vector3 ClosestPoint(int polygon, Vector3 point) const;
    // The chain of polygons from `startPolygon` to `endPolygon`. When the end cannot be reached
    // the chain ends at the polygon reached that came closest to it. Empty on bad input.
    std::vector<int> FindCorridor(int startPolygon, int endPolygon, Vector3 start, Vector3 end) const;
    // The same into `corridor`, whose storage is kept: once the buffers have grown to the mesh,
    // a search allocates nothing. The search state is shared by every caller of this mesh, so
    // queries run one at a time (the game's loop is single-threaded).
    void FindCorridor(int startPolygon, int endPolygon, Vector3 start, Vector3 end,
                      std::vector<int>& corridor) const;
    // The corners of the shortest route along `corridor` from `start` to `end`, both included.
    std::vector<Vector3> StraightPath(Vector3 start, Vector3 end, const std::vector<int>& corridor) const;
    void StraightPath(Vector3 start, Vector3 end, const int* corridor, std::size_t count,
                      std::vector<Vector3>& corners) const;
    // Whether `point` stands over the polygon, within the climb of its surface.
    bool Contains(int polygon, Vector3 point) const;

private:
    struct Bounds {
        Vector3 min, max;
    };
    bool HeightAt(int polygon, Vector3 point, float& height) const;
    bool Portal(int from, int to, Vector3& left, Vector3& right) const;
    Vector3 ClosestOnOutline(int polygon, Vector3 point) const;

    // A search node per polygon, placed where the search first entered it (an edge's middle).
    // Reset lazily: a node whose stamp is not the current search's is unseen.
    struct Node {
        Vector3 position;
        float cost = 0, total = 0;
        int parent = -1;
        std::uint32_t stamp = 0;
        bool closed = false;
    };
    using OpenEntry = std::pair<float, int>;

    std::vector<Vector3> vertices_;
    std::vector<Polygon> polygons_;
    mutable std::vector<Node> nodes_;
    mutable std::vector<OpenEntry> open_;
    mutable std::uint32_t stamp_ = 0;
    std::vector<Bounds> bounds_;
    float climb_ = 0.f;
};

}  // namespace Engine
