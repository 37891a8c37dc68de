#pragma once

#include <array>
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
    // The corners of the shortest route along `corridor` from `start` to `end`, both included.
    std::vector<Vector3> StraightPath(Vector3 start, Vector3 end, const std::vector<int>& corridor) const;

private:
    struct Bounds {
        Vector3 min, max;
    };
    bool HeightAt(int polygon, Vector3 point, float& height) const;
    bool Portal(int from, int to, Vector3& left, Vector3& right) const;
    Vector3 ClosestOnOutline(int polygon, Vector3 point) const;

    std::vector<Vector3> vertices_;
    std::vector<Polygon> polygons_;
    std::vector<Bounds> bounds_;
    float climb_ = 0.f;
};

}  // namespace Engine
