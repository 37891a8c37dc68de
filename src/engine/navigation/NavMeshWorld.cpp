/*
 * Turns a flat ground rectangle and the static colliders standing on it into a navigation mesh
 * with Recast, then answers position and route queries on it. Build gathers collider footprints,
 * reuses the previous mesh or ground field where its inputs match, and otherwise cuts, erodes and
 * converts a new mesh. Route queries fill a NavPath in two steps: a corridor of polygon indices,
 * then the corners pulled straight through it. Those indices belong to one mesh, so the version,
 * raised by each successful build and by Clear, tells holders of a route when to plan again.
 */
#include "engine/navigation/NavMeshWorld.h"

#include <RecastAlloc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/navigation/RecastConfig.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/math/Math.h"

namespace Engine {

namespace {

// Limit for each side of the grid, checked before anything is allocated. At a cell size of 0.25 it
// allows ground up to 1024 units long.
constexpr int kMaxGridCells = 4096;

// Recast's default context swallows its messages.
class BuildLog final : public rcContext {
public:
    BuildLog() : rcContext(true) {}

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_PROGRESS) return;
        const std::string line = "Navigation mesh: " + std::string(msg, static_cast<std::size_t>(std::max(0, len)));
        // Recast's warnings tell of buffers it grew on its own ("Expanding max contours"); only its
        // errors are failures.
        if (category == RC_LOG_ERROR)
            Log::Warning(line);
        else
            Log::Info(line);
    }
};

// One deleter type for all the Recast objects used here: overload resolution on the pointer type
// picks the matching free function.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, HeightfieldDeleter>;

// What the ground's height field depends on.
bool SameGround(const NavMeshBuildSettings& a, const NavMeshBuildSettings& b) {
    // Obstacle layers, agent radius and clamp distance are absent because the cached field is
    // taken before cutting and eroding, and route queries alone use the clamp distance.
    return a.groundMin == b.groundMin && a.groundMax == b.groundMax && a.groundHeight == b.groundHeight &&
           a.cellSize == b.cellSize && a.cellHeight == b.cellHeight && a.agentHeight == b.agentHeight &&
           a.agentMaxClimb == b.agentMaxClimb;
}

// What the whole mesh depends on besides the obstacles.
bool SameMesh(const NavMeshBuildSettings& a, const NavMeshBuildSettings& b) {
    return SameGround(a, b) && a.agentRadius == b.agentRadius;
}

// Allocates with rcAlloc because Recast's own free functions will release the array. At least one
// element is requested, so a null result for a non-null source means that memory ran out, not that
// the array was empty. The bytes are copied raw, so T must be trivially copyable.
template <class T>
T* CopyArray(const T* from, std::size_t count) {
    if (!from) return nullptr;
    T* to = static_cast<T*>(rcAlloc(sizeof(T) * std::max<std::size_t>(count, 1), RC_ALLOC_PERM));
    if (to && count) std::memcpy(to, from, sizeof(T) * count);
    return to;
}

// A deep copy, for the later stages change the field in place.
RecastPtr<rcCompactHeightfield> Copy(const rcCompactHeightfield& from) {
    RecastPtr<rcCompactHeightfield> to(rcAllocCompactHeightfield());
    if (!to) return to;
    to->width = from.width;
    to->height = from.height;
    to->spanCount = from.spanCount;
    to->walkableHeight = from.walkableHeight;
    to->walkableClimb = from.walkableClimb;
    to->borderSize = from.borderSize;
    to->maxDistance = from.maxDistance;
    to->maxRegions = from.maxRegions;
    rcVcopy(to->bmin, from.bmin);
    rcVcopy(to->bmax, from.bmax);
    to->cs = from.cs;
    to->ch = from.ch;
    const auto cells = static_cast<std::size_t>(from.width) * static_cast<std::size_t>(from.height);
    const auto spans = static_cast<std::size_t>(from.spanCount);
    // Cells are counted per grid column, while spans, distances and areas are counted per span.
    // The distance array is still null when the field has not reached that stage, and CopyArray
    // passes the null through.
    to->cells = CopyArray(from.cells, cells);
    to->spans = CopyArray(from.spans, spans);
    to->dist = CopyArray(from.dist, spans);
    to->areas = CopyArray(from.areas, spans);
    // A null copy counts as a failure only where the source had data. Dropping the whole field
    // then frees the arrays that did succeed.
    if ((from.cells && !to->cells) || (from.spans && !to->spans) || (from.dist && !to->dist) ||
        (from.areas && !to->areas))
        to.reset();
    return to;
}

// Convex hull of points on the ground plane (x, z), counter-clockwise.
std::vector<Vector2> ConvexHull(std::vector<Vector2> p) {
    // Monotone chain: with the points sorted by x, then y, one sweep forward builds the lower side
    // and one backward the upper. Popping on a cross product of zero also removes duplicates and
    // points along an edge, so points that all lie on one line leave fewer than three corners.
    std::sort(p.begin(), p.end(), [](Vector2 a, Vector2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    if (p.size() < 3) return p;
    auto cross = [](Vector2 o, Vector2 a, Vector2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Vector2> hull(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    // The bound t keeps the backward sweep from popping corners of the finished lower side.
    for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], p[i - 1]) <= 0) --k;
        hull[k++] = p[i - 1];
    }
    // The backward sweep ends on the starting point again, so the last entry is a repeat.
    hull.resize(k - 1);
    return hull;
}

// The ground footprint of a collider's shape.
std::vector<Vector2> Footprint(const Collision::Shape& s) {
    std::vector<Vector2> points;
    if (s.kind == Collision::Shape::Kind::Box) {
        // The three low bits of i choose the sign along each axis: i = 5 is binary 101 and takes
        // +x, -y, +z. Projecting all eight corners handles a tilted box too, as the hull discards
        // the inner ones.
        for (int i = 0; i < 8; ++i) {
            Vector3 c = s.center + s.axis[0] * ((i & 1) ? s.half.x : -s.half.x) +
                        s.axis[1] * ((i & 2) ? s.half.y : -s.half.y) +
                        s.axis[2] * ((i & 4) ? s.half.z : -s.half.z);
            points.push_back({c.x, c.z});
        }
    } else {
        // Every shape that is not a box is treated as a segment from a to b with a radius. With 12
        // sides the corners move out by 1 / cos(15 degrees), about 3.5 percent, which puts the
        // middle of each side on the circle.
        constexpr int kSides = 12;
        // Circumscribed, so that the polygon covers the whole circle.
        float r = s.radius / std::cos(Mathf::PI / kSides);
        for (Vector3 end : {s.a, s.b})
            for (int i = 0; i < kSides; ++i) {
                float angle = 2.f * Mathf::PI * static_cast<float>(i) / kSides;
                points.push_back({end.x + r * std::cos(angle), end.z + r * std::sin(angle)});
            }
    }
    return ConvexHull(std::move(points));
}

// Recast's polygons in world units: vertices, neighbours across edges, height triangles.
std::unique_ptr<NavPolyMesh> ToPolyMesh(const rcPolyMesh& pmesh, const rcPolyMeshDetail& dmesh, float climb) {
    std::vector<Vector3> vertices;
    vertices.reserve(static_cast<std::size_t>(pmesh.nverts));
    for (int i = 0; i < pmesh.nverts; ++i) {
        const unsigned short* v = &pmesh.verts[i * 3];
        // Recast stores vertices as whole cells counted from the mesh's minimum corner: with cs =
        // 0.25, a stored x of 8 lies 2 units from bmin[0].
        vertices.push_back({pmesh.bmin[0] + v[0] * pmesh.cs, pmesh.bmin[1] + v[1] * pmesh.ch,
                            pmesh.bmin[2] + v[2] * pmesh.cs});
    }
    std::vector<NavPolyMesh::Polygon> polygons(static_cast<std::size_t>(pmesh.npolys));
    for (int i = 0; i < pmesh.npolys; ++i) {
        // Each polygon takes 2 * nvp entries: first its vertex indices, padded with
        // RC_MESH_NULL_IDX, then what lies across each edge, in the same order.
        const unsigned short* p = &pmesh.polys[i * pmesh.nvp * 2];
        NavPolyMesh::Polygon& poly = polygons[static_cast<std::size_t>(i)];
        for (int j = 0; j < pmesh.nvp && p[j] != RC_MESH_NULL_IDX; ++j) {
            poly.verts.push_back(p[j]);
            const unsigned short across = p[pmesh.nvp + j];
            // The high bit marks the mesh's outer border, which has nothing beyond it.
            poly.neighbours.push_back(across == RC_MESH_NULL_IDX || (across & 0x8000) ? -1 : across);
        }
        // Four numbers per polygon: first detail vertex, vertex count, first triangle, triangle
        // count. Triangle indices count from that first vertex, hence the m[0] added below.
        const unsigned int* m = &dmesh.meshes[i * 4];
        for (unsigned int t = 0; t < m[3]; ++t) {
            // Triangles take four bytes each, three vertex indices and one of edge flags, which is
            // not used here.
            const unsigned char* tri = &dmesh.tris[(m[2] + t) * 4];
            std::array<Vector3, 3> corners;
            for (int k = 0; k < 3; ++k) {
                // The detail mesh starts with the polygon's own corners; those keep the polygon's
                // coordinates (the detail copies sit a cell higher).
                Vector3& c = corners[static_cast<std::size_t>(k)];
                if (tri[k] < poly.verts.size()) {
                    c = vertices[static_cast<std::size_t>(poly.verts[tri[k]])];
                } else {
                    const float* dv = &dmesh.verts[(m[0] + tri[k]) * 3];
                    c = {dv[0], dv[1], dv[2]};
                }
            }
            poly.detail.push_back(corners);
        }
    }
    return std::make_unique<NavPolyMesh>(std::move(vertices), std::move(polygons), climb);
}

}  // namespace

float NavPath::Length() const {
    float total = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) total += Vector3::Distance(corners[i - 1], corners[i]);
    return total;
}

// The height field as it was before any obstacle was cut, with the settings it was made from. They
// are kept apart from settings_ because a build can store a new field here and still fail later.
struct NavMeshWorld::Ground {
    NavMeshBuildSettings settings;
    RecastPtr<rcCompactHeightfield> field;
};

// Where the static solid colliders standing in the walkable band cut the ground: each footprint's
// corners (x, y, z) in turn, as Recast takes them. Sorted, for a cut only ever clears spans, so
// their order makes no difference to the mesh; a level's colliders change places in the physics
// list without moving.
struct NavMeshWorld::Cutouts {
    std::vector<std::vector<float>> footprints;
    bool operator==(const Cutouts&) const = default;
};

// Without a physics module the list is empty, which means uncut ground and not a failure.
NavMeshWorld::Cutouts NavMeshWorld::GatherCutouts(World& world, const NavMeshBuildSettings& s) {
    Cutouts cut;
    auto* physics = world.FindModule<PhysicsWorld>();
    if (!physics) return cut;
    const float gy = s.groundHeight;
    for (Collider* c : physics->colliders()) {
        if (!c->IsStatic() || !s.obstacleLayers.Contains(c->gameObject().layer())) continue;
        Collision::Shape shape = c->WorldShape();
        Collision::Aabb box = shape.aabb();
        // Skips what an agent can step onto or pass beneath. With ground at 0, a climb of 0.4 and
        // a height of 2, a kerb topping out at 0.3 and a beam starting at 2.1 are both ignored,
        // but a beam starting at 1.5 cuts the ground.
        if (box.max.y <= gy + s.agentMaxClimb || box.min.y >= gy + s.agentHeight) continue;
        // The y of groundMin and groundMax holds world z, so it is compared with the box's z.
        if (box.max.x < s.groundMin.x || box.min.x > s.groundMax.x || box.max.z < s.groundMin.y ||
            box.min.z > s.groundMax.y)
            continue;
        std::vector<Vector2> hull = Footprint(shape);
        // A shape seen edge-on from above covers no area and has no polygon to cut with.
        if (hull.size() < 3) continue;
        std::vector<float>& poly = cut.footprints.emplace_back();
        for (Vector2 p : hull) poly.insert(poly.end(), {p.x, gy, p.y});
    }
    // By bits, which orders even a stray NaN (it then never compares equal, so the mesh is rebuilt).
    auto byBits = [](float a, float b) { return Engine::Mathf::Bits(a) < Engine::Mathf::Bits(b); };
    std::sort(cut.footprints.begin(), cut.footprints.end(),
              [&](const std::vector<float>& a, const std::vector<float>& b) {
                  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), byBits);
              });
    return cut;
}

// Converts world units to cells, rounding to the agent's disadvantage: height and radius up, climb
// down. With a cell height of 0.2, a height of 1.9 becomes 10 cells and a climb of 0.5 becomes 2,
// so the mesh does not promise more than the agent can do.
rcConfig RecastConfigFor(const NavMeshBuildSettings& s) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = 45.f;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas are in cells, so their world size follows the cell size: 64 cells of 0.25 by
    // 0.25 cover 4 square units.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6.f * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    const float gy = s.groundHeight;
    // The box reaches one unit below the ground and one above the agent's head, so the ground and
    // the headroom over it lie inside the grid.
    const float bmin[3] = {s.groundMin.x, gy - 1.f, s.groundMin.y};
    const float bmax[3] = {s.groundMax.x, gy + s.agentHeight + 1.f, s.groundMax.y};
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

NavMeshWorld::NavMeshWorld(World& world) : world_(&world) {}
// Defined here, where Ground and Cutouts are complete types, because destroying their owning
// pointers needs the full definitions.
NavMeshWorld::~NavMeshWorld() = default;

// Leaves settings_ and built_ alone, so Rebuild still works afterwards. Raising the version makes
// agents notice that their route's mesh is gone.
void NavMeshWorld::Clear() {
    mesh_.reset();
    ground_.reset();
    cutouts_.reset();
    polygonCount_ = obstacleCount_ = 0;
    ++version_;
}

// Repeats the last successful build's settings against the colliders as they stand now.
bool NavMeshWorld::Rebuild() {
    if (!built_) {
        Log::Warning("Navigation mesh: rebuild asked before any build");
        return false;
    }
    return Build(settings_);
}

// Each failure returns before the new mesh is stored, so the previous mesh, its settings and its
// version remain in use. On success the version rises even when the old mesh is kept.
bool NavMeshWorld::Build(const NavMeshBuildSettings& s) {
    auto fail = [](const std::string& why) {
        Log::Warning("Navigation mesh not built: " + why);
        return false;
    };
    // The negated comparisons also refuse NaN, for which every ordered comparison is false.
    if (!(s.cellSize > 0.01f) || !(s.cellHeight > 0.01f) || !(s.agentHeight > 0) || !(s.agentRadius >= 0))
        return fail("cell and agent sizes must be positive");
    if (!(s.groundMax.x > s.groundMin.x) || !(s.groundMax.y > s.groundMin.y))
        return fail("the ground is empty");

    const rcConfig cfg = RecastConfigFor(s);
    const float gy = s.groundHeight;
    if (cfg.width > kMaxGridCells || cfg.height > kMaxGridCells)
        return fail("the ground is too large for the cell size (" + std::to_string(cfg.width) + " x " +
                    std::to_string(cfg.height) + " cells)");

    Cutouts cutouts = GatherCutouts(*world_, s);
    // SameMesh ignores the obstacle layers and the clamp distance, so the new settings are stored
    // even on this shortcut; later route queries read the clamp distance from them.
    if (mesh_ && cutouts_ && SameMesh(settings_, s) && *cutouts_ == cutouts) {
        // Nothing walkable moved (a site whose completion raised no obstacle, say): Recast would make
        // the same mesh again. Agents still hear of a build and replan as they would have.
        settings_ = s;
        ++version_;
        return true;
    }

    BuildLog ctx;
    RecastPtr<rcCompactHeightfield> chf;
    // Works on a copy because cutting and eroding change the field. If the copy cannot be made,
    // chf stays null and the ground is rasterized afresh.
    if (ground_ && SameGround(ground_->settings, s)) chf = Copy(*ground_->field);
    if (!chf) {
        RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
        if (!solid ||
            !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
            return fail("out of memory for the height field");

        // The ground: two triangles, counter-clockwise seen from above.
        const float verts[] = {s.groundMin.x, gy, s.groundMin.y, s.groundMax.x, gy, s.groundMin.y,
                               s.groundMax.x, gy, s.groundMax.y, s.groundMin.x, gy, s.groundMax.y};
        const int tris[] = {0, 2, 1, 0, 3, 2};
        // Zero is Recast's unwalkable area; the marking call below raises it for triangles within
        // the slope limit.
        unsigned char areas[2] = {0, 0};
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, 4, tris, 2, areas);
        if (!rcRasterizeTriangles(&ctx, verts, 4, tris, areas, 2, *solid, cfg.walkableClimb))
            return fail("could not rasterize the ground");
        // The filters run on the solid field because they compare neighbouring spans and
        // clearances, and the compact field built next takes over just the spans still walkable.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

        chf.reset(rcAllocCompactHeightfield());
        if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
            return fail("could not compact the height field");
        // Releases the solid field before the copy is made, which lowers the peak memory use.
        solid.reset();
        // Kept only when the copy can be made; a failed copy just means no shortcut next time.
        ground_.reset();
        if (RecastPtr<rcCompactHeightfield> kept = Copy(*chf))
            ground_.reset(new Ground{s, std::move(kept)});
    }

    // Clears every span under a footprint from one unit below the ground up to the agent's height.
    // The division by 3 turns a count of floats into a count of corners.
    for (const std::vector<float>& poly : cutouts.footprints)
        rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(poly.size() / 3), gy - 1.f,
                             gy + s.agentHeight, RC_NULL_AREA, *chf);
    // After the cut-outs, so agents keep their radius from obstacles as from the ground's edge.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return fail("could not erode the walkable area");
    // Must follow the erosion and precede the regions, which grow outwards from the distances
    // computed here.
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("could not build the distance field");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("could not build regions");

    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return fail("could not trace contours");
    RecastPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh))
        return fail("could not build polygons");
    RecastPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("could not build the detail mesh");
    // Tested before the members change, so a build whose obstacles cover everything keeps the
    // earlier mesh.
    if (pmesh->npolys == 0) return fail("nothing is walkable");
    // From here on nothing returns a failure, so mesh, settings, counts and cut-outs change
    // together and keep describing the same build.
    mesh_ = ToPolyMesh(*pmesh, *dmesh, s.agentMaxClimb);
    settings_ = s;
    built_ = true;
    polygonCount_ = pmesh->npolys;
    obstacleCount_ = static_cast<int>(cutouts.footprints.size());
    cutouts_ = std::make_unique<Cutouts>(std::move(cutouts));
    ++version_;
    return true;
}

// Searches a box reaching maxDistance each way. The second test uses the box's half diagonal, the
// square root of 3 times maxDistance, so with 2 a hit up to about 3.46 away is accepted. onMesh is
// written only on success.
bool NavMeshWorld::SamplePosition(Vector3 point, float maxDistance, Vector3& onMesh) const {
    if (!mesh_) return false;
    Vector3 hit;
    if (mesh_->FindNearest(point, {maxDistance, maxDistance, maxDistance}, hit) < 0) return false;
    if (Vector3::Distance(hit, point) > maxDistance * 1.7321f) return false;
    onMesh = hit;
    return true;
}

// Empties the path first, so every failure leaves an Invalid one without corners or corridor. A
// target off the mesh or cut off from the start still succeeds, with status Partial and the route
// ending at the point that can be reached.
bool NavMeshWorld::CalculatePath(Vector3 from, Vector3 to, NavPath& path) const {
    path.status = NavPath::Status::Invalid;
    path.corners.clear();
    path.corridor.clear();
    if (!mesh_) return false;
    // Allows the agent to stand slightly off the mesh, such as inside the margin eroded around an
    // obstacle: a radius of 0.5 searches 1.5 units each way.
    const Vector3 nearExtents{settings_.agentRadius + 1.f, settings_.agentHeight,
                              settings_.agentRadius + 1.f};
    Vector3 start;
    const int startPoly = mesh_->FindNearest(from, nearExtents, start);
    if (startPoly < 0) return false;

    Vector3 end;
    // Most destinations lie on the mesh: look close by first, far only when that finds nothing.
    int endPoly = mesh_->FindNearest(to, nearExtents, end);
    if (endPoly < 0) {
        // Keeps the wide search from shrinking to nothing when the clamp distance is zero or
        // negative, and its vertical reach from falling below the agent's height.
        const float d = std::max(settings_.clampDistance, 0.1f);
        endPoly = mesh_->FindNearest(to, {d, std::max(d, settings_.agentHeight), d}, end);
        if (endPoly < 0) return false;
    }
    // Heights differ a little between the mesh and the point asked for: judge along the ground.
    bool clamped = Vector2::Distance({end.x, end.z}, {to.x, to.z}) > 1e-2f;

    std::vector<int>& corridor = path.corridor;
    mesh_->FindCorridor(startPoly, endPoly, start, end, corridor);
    if (corridor.empty()) return false;
    // FindCorridor can stop short of the target polygon when no connection leads there.
    if (corridor.back() != endPoly) {
        // Cut off: walk to the nearest point of the last polygon reached.
        end = mesh_->ClosestPoint(corridor.back(), end);
        clamped = true;
    }
    mesh_->StraightPath(start, end, corridor.data(), corridor.size(), path.corners);
    if (path.corners.empty()) {
        corridor.clear();
        return false;
    }
    path.status = clamped ? NavPath::Status::Partial : NavPath::Status::Complete;
    return true;
}

// Straightens an existing route from a new position without a new search. It returns false when
// the position is off the corridor, and the caller must then plan again. The status is left as it
// was.
bool NavMeshWorld::FollowCorridor(Vector3 from, NavPath& path) const {
    if (!mesh_ || path.corners.empty() || path.corridor.empty()) return false;
    const std::vector<int>& corridor = path.corridor;
    const int count = mesh_->polygonCount();
    // The furthest polygon along the chain that `from` stands on: where two meet, the later one.
    std::size_t at = corridor.size();
    // Searches from the far end, so progress along the route is never given back; testing i before
    // decrementing it keeps the unsigned index from wrapping.
    for (std::size_t i = corridor.size(); i-- > 0;) {
        // This catches only indices past the end of the current mesh. A smaller index from an
        // older mesh would pass, so callers compare versions first, as NavAgent::Update does.
        if (corridor[i] >= count) return false;  // planned on another mesh
        if (mesh_->Contains(corridor[i], from)) {
            at = i;
            break;
        }
    }
    if (at == corridor.size()) return false;
    // Copied by value because StraightPath overwrites the corners it comes from.
    const Vector3 end = path.corners.back();
    // Drops the polygons already behind: with a corridor of 4, 7, 9, 2 and the agent on 9, at is 2
    // and 9, 2 remain.
    path.corridor.erase(path.corridor.begin(), path.corridor.begin() + static_cast<std::ptrdiff_t>(at));
    mesh_->StraightPath(from, end, path.corridor.data(), path.corridor.size(), path.corners);
    return !path.corners.empty();
}

// Spreads replanning over several frames after a mesh change. The first call in a new frame resets
// the count, and once kReplansPerFrame turns are given out, further callers get false and must ask
// again in a later frame.
bool NavMeshWorld::TakeReplan() {
    const std::int64_t frame = world_->frameCount();
    if (frame != replanFrame_) {
        replanFrame_ = frame;
        replansTaken_ = 0;
    }
    if (replansTaken_ >= kReplansPerFrame) return false;
    ++replansTaken_;
    return true;
}

}  // namespace Engine
