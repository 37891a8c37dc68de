/*
 * Answers ground queries over a fixed set of polygons, working mostly in x and z and using y for
 * surface height and nearness. The constructor fills in the neighbour lists and computes the
 * bounds that the later queries rely on. A route is normally found in three steps: FindNearest
 * turns positions into polygon indices, FindCorridor searches from one index to the other, and
 * StraightPath pulls the resulting chain taut. HeightAt underlies the point queries, while Portal
 * gives StraightPath the edge between two consecutive polygons. The searches are const yet write
 * to shared node, heap and stamp buffers, so two of them must not overlap on one mesh.
 */
#include "engine/navigation/NavPolyMesh.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace Engine {

namespace {

// Positive when c lies to the right of a->b seen from above (the funnel's sense of "right").
float TriArea2D(Vector3 a, Vector3 b, Vector3 c) {
    // This is twice the signed area, with y ignored. For a = (0, 0), b = (0, 1) and c = (1, 0) in
    // x, z it gives 1 * 1 - 0 * 0 = 1, so +x is to the right when heading along +z.
    const float abx = b.x - a.x, abz = b.z - a.z;
    const float acx = c.x - a.x, acz = c.z - a.z;
    return acx * abz - abx * acz;
}

bool SamePoint(Vector3 a, Vector3 b) {
    constexpr float kEpsilon = 1.f / 16384.f;
    return (a - b).sqrMagnitude() < kEpsilon * kEpsilon;
}

// Squared ground distance from p to the segment a-b, and where along it the nearest point lies.
float DistanceToSegment2D(Vector3 p, Vector3 a, Vector3 b, float& t) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float len = dx * dx + dz * dz;
    // A segment with no ground length would divide by zero, so its first end stands in for it.
    t = len > 0 ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / len, 0.f, 1.f) : 0.f;
    const float ex = a.x + t * dx - p.x, ez = a.z + t * dz - p.z;
    return ex * ex + ez * ez;
}

// Heuristic a little under the true distance, so the search stays admissible with rounding.
constexpr float kHeuristicScale = 0.999f;

}  // namespace

// Each polygon needs at least one vertex, and its indices must be valid, as neither is checked.
// Neighbour lists of another length are fitted to the edge count, with missing entries closed as
// -1, so the searches can index them by edge.
NavPolyMesh::NavPolyMesh(std::vector<Vector3> vertices, std::vector<Polygon> polygons, float climb)
    : vertices_(std::move(vertices)), polygons_(std::move(polygons)), climb_(climb) {
    bounds_.reserve(polygons_.size());
    for (Polygon& poly : polygons_) {
        poly.neighbours.resize(poly.verts.size(), -1);
        Bounds b{vertices_[static_cast<std::size_t>(poly.verts.front())],
                 vertices_[static_cast<std::size_t>(poly.verts.front())]};
        auto grow = [&b](Vector3 v) {
            b.min = {std::min(b.min.x, v.x), std::min(b.min.y, v.y), std::min(b.min.z, v.z)};
            b.max = {std::max(b.max.x, v.x), std::max(b.max.y, v.y), std::max(b.max.z, v.z)};
        };
        for (int v : poly.verts) grow(vertices_[static_cast<std::size_t>(v)]);
        // Detail triangles can rise above or dip below the outline's corners, so they must widen
        // the bounds too, or FindNearest could reject a polygon by height that it should have
        // considered.
        for (const auto& tri : poly.detail)
            for (Vector3 v : tri) grow(v);
        bounds_.push_back(b);
    }
}

bool NavPolyMesh::HeightAt(int polygon, Vector3 p, float& height) const {
    const Polygon& poly = polygons_[static_cast<std::size_t>(polygon)];
    // Inside the outline at all? (Crossing test: independent of winding.)
    bool inside = false;
    const std::size_t n = poly.verts.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        Vector3 vi = vertices_[static_cast<std::size_t>(poly.verts[i])];
        Vector3 vj = vertices_[static_cast<std::size_t>(poly.verts[j])];
        // An edge of constant z fails the first half, which keeps the division away from zero. The
        // strict comparison on both ends makes a corner lying exactly at p.z count consistently
        // for the two edges that share it.
        if (((vi.z > p.z) != (vj.z > p.z)) && (p.x < (vj.x - vi.x) * (p.z - vi.z) / (vj.z - vi.z) + vi.x))
            inside = !inside;
    }
    if (!inside) return false;
    for (const auto& tri : poly.detail) {
        // Barycentric weights on the ground plane: u belongs to tri[2], v to tri[1] and the rest
        // to tri[0].
        const Vector3 v0 = tri[2] - tri[0], v1 = tri[1] - tri[0], v2 = p - tri[0];
        const float d00 = v0.x * v0.x + v0.z * v0.z, d01 = v0.x * v1.x + v0.z * v1.z;
        const float d02 = v0.x * v2.x + v0.z * v2.z, d11 = v1.x * v1.x + v1.z * v1.z;
        const float d12 = v1.x * v2.x + v1.z * v2.z;
        const float denom = d00 * d11 - d01 * d01;
        // Seen from above this triangle has practically no area, so the weights would be
        // meaningless.
        if (std::fabs(denom) < 1e-12f) continue;
        const float u = (d11 * d02 - d01 * d12) / denom, v = (d00 * d12 - d01 * d02) / denom;
        // The slack lets a point on an edge shared by two triangles match despite rounding.
        constexpr float kSlack = -1e-4f;
        if (u >= kSlack && v >= kSlack && u + v <= 1.f - kSlack) {
            height = tri[0].y + v0.y * u + v1.y * v;
            return true;
        }
    }
    // No detail (or a rounding gap between its triangles): the outline's mean height.
    float sum = 0;
    for (int v : poly.verts) sum += vertices_[static_cast<std::size_t>(v)].y;
    height = sum / static_cast<float>(n);
    return true;
}

Vector3 NavPolyMesh::ClosestOnOutline(int polygon, Vector3 p) const {
    const Polygon& poly = polygons_[static_cast<std::size_t>(polygon)];
    const std::size_t n = poly.verts.size();
    float best = std::numeric_limits<float>::max();
    Vector3 closest = vertices_[static_cast<std::size_t>(poly.verts.front())];
    for (std::size_t i = 0; i < n; ++i) {
        Vector3 a = vertices_[static_cast<std::size_t>(poly.verts[i])];
        Vector3 b = vertices_[static_cast<std::size_t>(poly.verts[(i + 1) % n])];
        float t = 0;
        const float d = DistanceToSegment2D(p, a, b, t);
        // Nearness is judged on the ground alone, while the returned y is interpolated along the
        // edge. On a tie the earlier edge wins.
        if (d < best) {
            best = d;
            closest = Vector3::LerpUnclamped(a, b, t);
        }
    }
    return closest;
}

Vector3 NavPolyMesh::ClosestPoint(int polygon, Vector3 p) const {
    float h = 0;
    if (HeightAt(polygon, p, h)) return {p.x, h, p.z};
    // A point on the outline may count as outside in the crossing test. It then keeps the height
    // interpolated along the edge.
    Vector3 c = ClosestOnOutline(polygon, p);
    // The outline's own heights are coarse; the surface's height just inside it is the truth.
    if (HeightAt(polygon, c, h)) c.y = h;
    return c;
}

// Scans the polygons in order, and `nearest` is left untouched when -1 is returned. The box is
// tested only against bounds, so the point found can itself lie outside the box.
int NavPolyMesh::FindNearest(Vector3 center, Vector3 extents, Vector3& nearest) const {
    const Vector3 lo = center - extents, hi = center + extents;
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (int i = 0; i < polygonCount(); ++i) {
        const Bounds& b = bounds_[static_cast<std::size_t>(i)];
        if (b.min.x > hi.x || b.max.x < lo.x || b.min.y > hi.y || b.max.y < lo.y || b.min.z > hi.z ||
            b.max.z < lo.z)
            continue;
        float h = 0;
        Vector3 closest;
        float d;
        if (HeightAt(i, center, h)) {
            // Standing over the polygon: within the climb counts as on it.
            closest = {center.x, h, center.z};
            // With a climb of 0.4, a point 0.3 above the surface scores 0, and one 1.0 above
            // scores 0.6 squared, 0.36. Among equal scores the lowest index wins.
            const float dy = std::fabs(center.y - h) - climb_;
            d = dy > 0 ? dy * dy : 0.f;
        } else {
            closest = ClosestPoint(i, center);
            d = (closest - center).sqrMagnitude();
        }
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            nearest = closest;
        }
    }
    return best;
}

bool NavPolyMesh::Portal(int from, int to, Vector3& left, Vector3& right) const {
    const Polygon& poly = polygons_[static_cast<std::size_t>(from)];
    const std::size_t n = poly.verts.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The edge's first corner is on the left when leaving the polygon only if outlines run
        // clockwise seen from above, with x to the right and z up. The turn tests in StraightPath
        // depend on that.
        if (poly.neighbours[i] != to) continue;
        left = vertices_[static_cast<std::size_t>(poly.verts[i])];
        right = vertices_[static_cast<std::size_t>(poly.verts[(i + 1) % n])];
        return true;
    }
    return false;
}

std::vector<int> NavPolyMesh::FindCorridor(int startPolygon, int endPolygon, Vector3 start,
                                           Vector3 end) const {
    std::vector<int> corridor;
    FindCorridor(startPolygon, endPolygon, start, end, corridor);
    return corridor;
}

void NavPolyMesh::FindCorridor(int startPolygon, int endPolygon, Vector3 start, Vector3 end,
                               std::vector<int>& corridor) const {
    corridor.clear();
    const int count = polygonCount();
    if (startPolygon < 0 || startPolygon >= count || endPolygon < 0 || endPolygon >= count) return;
    if (startPolygon == endPolygon) {
        corridor.push_back(startPolygon);
        return;
    }

    if (nodes_.size() != static_cast<std::size_t>(count)) nodes_.assign(static_cast<std::size_t>(count), Node{});
    // Raising the stamp makes all nodes unseen without touching them. When the counter wraps to 0,
    // old stamps are wiped so that none can match a new search by chance, and 0 stays reserved for
    // unused nodes.
    if (++stamp_ == 0) {
        for (Node& n : nodes_) n.stamp = 0;
        stamp_ = 1;
    }
    const std::uint32_t stamp = stamp_;
    // The same ordering as a priority queue on a min-heap: routes do not depend on the buffers.
    const std::greater<> later;
    open_.clear();

    Node& first = nodes_[static_cast<std::size_t>(startPolygon)];
    first = Node{};
    first.position = start;
    first.total = Vector3::Distance(start, end) * kHeuristicScale;
    first.stamp = stamp;
    open_.push_back({first.total, startPolygon});
    int closestReached = startPolygon;
    float closestHeuristic = first.total;

    while (!open_.empty()) {
        std::pop_heap(open_.begin(), open_.end(), later);
        const auto [total, current] = open_.back();
        open_.pop_back();
        Node& node = nodes_[static_cast<std::size_t>(current)];
        // An improved node is pushed again instead of being moved within the heap, so its older
        // entry surfaces later with a total that no longer matches.
        if (node.closed || total != node.total) continue;  // a stale entry
        node.closed = true;
        if (current == endPolygon) {
            // Needed when start and end coincide in different polygons: the starting heuristic is
            // then 0, and the strict comparison below would not record the end.
            closestReached = endPolygon;
            break;
        }
        const Polygon& poly = polygons_[static_cast<std::size_t>(current)];
        const std::size_t n = poly.verts.size();
        for (std::size_t e = 0; e < n; ++e) {
            const int next = poly.neighbours[e];
            if (next < 0 || next == node.parent) continue;
            Node& to = nodes_[static_cast<std::size_t>(next)];
            const bool seen = to.stamp == stamp;
            Vector3 position = to.position;
            if (!seen) {
                // The midpoint of the edge first used is kept for the whole search, even if a
                // cheaper way in through another edge turns up later.
                position = (vertices_[static_cast<std::size_t>(poly.verts[e])] +
                            vertices_[static_cast<std::size_t>(poly.verts[(e + 1) % n])]) *
                           0.5f;
            }
            float cost = node.cost + Vector3::Distance(node.position, position);
            float heuristic;
            if (next == endPolygon) {
                // The last leg is real cost, so it is added here and the heuristic drops to 0.
                // Reaching the midpoint at cost 5 with 2 left to go gives a total of 7, which
                // competes fairly with other routes.
                cost += Vector3::Distance(position, end);
                heuristic = 0;
            } else {
                heuristic = Vector3::Distance(position, end) * kHeuristicScale;
            }
            const float newTotal = cost + heuristic;
            if (seen && newTotal >= to.total) continue;
            to.position = position;
            to.parent = current;
            to.cost = cost;
            to.total = newTotal;
            to.stamp = stamp;
            // A cheaper way into a finished polygon reopens it, so that the saving reaches its
            // neighbours.
            to.closed = false;
            open_.push_back({newTotal, next});
            std::push_heap(open_.begin(), open_.end(), later);
            // Closeness is measured from the entry midpoint, not from the polygon's nearest point.
            // If the heap runs dry before the end is found, the chain is traced back from this
            // polygon.
            if (heuristic < closestHeuristic) {
                closestHeuristic = heuristic;
                closestReached = next;
            }
        }
    }

    // Parents lead back to the start, whose parent is -1, so the chain is collected in reverse.
    for (int p = closestReached; p >= 0; p = nodes_[static_cast<std::size_t>(p)].parent) corridor.push_back(p);
    std::reverse(corridor.begin(), corridor.end());
}

std::vector<Vector3> NavPolyMesh::StraightPath(Vector3 start, Vector3 end,
                                               const std::vector<int>& corridor) const {
    std::vector<Vector3> corners;
    StraightPath(start, end, corridor.data(), corridor.size(), corners);
    return corners;
}

void NavPolyMesh::StraightPath(Vector3 start, Vector3 end, const int* corridor, std::size_t count,
                               std::vector<Vector3>& corners) const {
    corners.clear();
    if (count == 0) return;
    // Both ends kept inside their polygons' outlines.
    const Vector3 from = ClosestPoint(corridor[0], start);
    // For a chain that stopped short, this brings the end onto the last polygon reached.
    const Vector3 to = ClosestPoint(corridor[count - 1], end);
    corners.push_back(from);
    auto add = [&corners](Vector3 p) {
        // `from` is already in the list, so back() is valid. A route whose ends coincide yields a
        // single corner.
        if (!SamePoint(corners.back(), p)) corners.push_back(p);
    };

    Vector3 apex = from, portalLeft = from, portalRight = from;
    std::size_t apexIndex = 0, leftIndex = 0, rightIndex = 0;
    for (std::size_t i = 0; i < count; ++i) {
        Vector3 left, right;
        if (i + 1 < count) {
            if (!Portal(corridor[i], corridor[i + 1], left, right)) break;  // not a chain of neighbours
            // Starting right on the first portal: it narrows nothing.
            float t = 0;
            if (i == 0 && DistanceToSegment2D(apex, left, right, t) < 1e-6f) continue;
        } else {
            // The end acts as a portal of zero width, which forces out any corner still needed
            // before it.
            left = right = to;
        }

        // The new right side lies on or inside the old one, so the funnel may narrow. With the
        // apex at (0, 0), left at (-1, 2) and right at (1, 2), a new right of (-2, 2) gives -6
        // here and -2 against the left side, so it has crossed over and (-1, 2) becomes a corner.
        if (TriArea2D(apex, portalRight, right) <= 0.f) {
            if (SamePoint(apex, portalRight) || TriArea2D(apex, portalLeft, right) > 0.f) {
                portalRight = right;
                rightIndex = i;
            } else {
                // The right side crossed the left: the left corner is a turn of the route.
                apex = portalLeft;
                apexIndex = leftIndex;
                add(apex);
                portalLeft = portalRight = apex;
                leftIndex = rightIndex = apexIndex;
                // The loop's increment resumes at the portal after the one that supplied the
                // corner, so later portals are measured again from the new apex.
                i = apexIndex;
                continue;
            }
        }
        // The mirror image for the left side, with the signs swapped. It also runs after the right
        // side has narrowed, so one portal can tighten both.
        if (TriArea2D(apex, portalLeft, left) >= 0.f) {
            if (SamePoint(apex, portalLeft) || TriArea2D(apex, portalRight, left) < 0.f) {
                portalLeft = left;
                leftIndex = i;
            } else {
                apex = portalRight;
                apexIndex = rightIndex;
                add(apex);
                portalLeft = portalRight = apex;
                leftIndex = rightIndex = apexIndex;
                i = apexIndex;
                continue;
            }
        }
    }
    // When the end was already added as a turn, the duplicate is dropped.
    add(to);
}

bool NavPolyMesh::Contains(int polygon, Vector3 point) const {
    if (polygon < 0 || polygon >= polygonCount()) return false;
    const Bounds& b = bounds_[static_cast<std::size_t>(polygon)];
    // Height is left out of this quick rejection because a point may stand above or below the
    // bounds and still be within the climb.
    if (point.x < b.min.x || point.x > b.max.x || point.z < b.min.z || point.z > b.max.z) return false;
    float h = 0;
    return HeightAt(polygon, point, h) && std::fabs(point.y - h) <= climb_;
}

}  // namespace Engine
