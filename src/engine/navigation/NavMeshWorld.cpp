#include "engine/navigation/NavMeshWorld.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

namespace {

constexpr unsigned short kWalkableFlag = 1;  // flag 0 polygons are refused by every query
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;
constexpr int kMaxGridCells = 4096;

// Recast's default context swallows its messages.
class BuildLog final : public rcContext {
public:
    BuildLog() : rcContext(true) {}

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_PROGRESS) return;
        Log::Warning("Navigation mesh: " + std::string(msg, static_cast<std::size_t>(std::max(0, len))));
    }
};

struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, HeightfieldDeleter>;

// Convex hull of points on the ground plane (x, z), counter-clockwise.
std::vector<Vector2> ConvexHull(std::vector<Vector2> p) {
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
    for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], p[i - 1]) <= 0) --k;
        hull[k++] = p[i - 1];
    }
    hull.resize(k - 1);
    return hull;
}

// The ground footprint of a collider's shape.
std::vector<Vector2> Footprint(const Collision::Shape& s) {
    std::vector<Vector2> points;
    if (s.kind == Collision::Shape::Kind::Box) {
        for (int i = 0; i < 8; ++i) {
            Vector3 c = s.center + s.axis[0] * ((i & 1) ? s.half.x : -s.half.x) +
                        s.axis[1] * ((i & 2) ? s.half.y : -s.half.y) +
                        s.axis[2] * ((i & 4) ? s.half.z : -s.half.z);
            points.push_back({c.x, c.z});
        }
    } else {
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

}  // namespace

float NavPath::Length() const {
    float total = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) total += Vector3::Distance(corners[i - 1], corners[i]);
    return total;
}

void NavMeshWorld::Deleter::operator()(dtNavMesh* mesh) const {
    dtFreeNavMesh(mesh);
}
void NavMeshWorld::Deleter::operator()(dtNavMeshQuery* query) const {
    dtFreeNavMeshQuery(query);
}

NavMeshWorld::NavMeshWorld(World& world) : world_(&world) {}
NavMeshWorld::~NavMeshWorld() = default;

void NavMeshWorld::Clear() {
    query_.reset();
    mesh_.reset();
    polygonCount_ = obstacleCount_ = 0;
    ++version_;
}

bool NavMeshWorld::Rebuild() {
    if (!built_) {
        Log::Warning("Navigation mesh: rebuild asked before any build");
        return false;
    }
    return Build(settings_);
}

bool NavMeshWorld::Build(const NavMeshBuildSettings& s) {
    auto fail = [](const std::string& why) {
        Log::Warning("Navigation mesh not built: " + why);
        return false;
    };
    if (!(s.cellSize > 0.01f) || !(s.cellHeight > 0.01f) || !(s.agentHeight > 0) || !(s.agentRadius >= 0))
        return fail("cell and agent sizes must be positive");
    if (!(s.groundMax.x > s.groundMin.x) || !(s.groundMax.y > s.groundMin.y))
        return fail("the ground is empty");

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = 45.f;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6.f * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    const float gy = s.groundHeight;
    float bmin[3] = {s.groundMin.x, gy - 1.f, s.groundMin.y};
    float bmax[3] = {s.groundMax.x, gy + s.agentHeight + 1.f, s.groundMax.y};
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width > kMaxGridCells || cfg.height > kMaxGridCells)
        return fail("the ground is too large for the cell size (" + std::to_string(cfg.width) + " x " +
                    std::to_string(cfg.height) + " cells)");

    BuildLog ctx;
    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("out of memory for the height field");

    // The ground: two triangles, counter-clockwise seen from above.
    const float verts[] = {s.groundMin.x, gy, s.groundMin.y, s.groundMax.x, gy, s.groundMin.y,
                           s.groundMax.x, gy, s.groundMax.y, s.groundMin.x, gy, s.groundMax.y};
    const int tris[] = {0, 2, 1, 0, 3, 2};
    unsigned char areas[2] = {0, 0};
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, 4, tris, 2, areas);
    if (!rcRasterizeTriangles(&ctx, verts, 4, tris, areas, 2, *solid, cfg.walkableClimb))
        return fail("could not rasterize the ground");
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("could not compact the height field");
    solid.reset();

    // Static solid colliders standing in the walkable band cut their footprint out.
    int obstacles = 0;
    if (auto* physics = world_->FindModule<PhysicsWorld>()) {
        for (Collider* c : physics->colliders()) {
            if (!c->IsStatic() || !s.obstacleLayers.Contains(c->gameObject().layer())) continue;
            Collision::Shape shape = c->WorldShape();
            Collision::Aabb box = shape.aabb();
            if (box.max.y <= gy + s.agentMaxClimb || box.min.y >= gy + s.agentHeight) continue;
            if (box.max.x < s.groundMin.x || box.min.x > s.groundMax.x || box.max.z < s.groundMin.y ||
                box.min.z > s.groundMax.y)
                continue;
            std::vector<Vector2> hull = Footprint(shape);
            if (hull.size() < 3) continue;
            std::vector<float> poly;
            for (Vector2 p : hull) poly.insert(poly.end(), {p.x, gy, p.y});
            rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(hull.size()), gy - 1.f,
                                 gy + s.agentHeight, RC_NULL_AREA, *chf);
            ++obstacles;
        }
    }
    // After the cut-outs, so agents keep their radius from obstacles as from the ground's edge.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return fail("could not erode the walkable area");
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
    if (pmesh->npolys == 0) return fail("nothing is walkable");
    if (pmesh->nverts >= 0xffff) return fail("too many vertices; use a larger cell size");
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("could not pack the mesh");

    std::unique_ptr<dtNavMesh, Deleter> mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);  // not taken over
        return fail("could not load the mesh");
    }
    std::unique_ptr<dtNavMeshQuery, Deleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), 4096))) return fail("could not prepare queries");

    query_ = std::move(query);
    mesh_ = std::move(mesh);
    settings_ = s;
    built_ = true;
    polygonCount_ = pmesh->npolys;
    obstacleCount_ = obstacles;
    ++version_;
    return true;
}

bool NavMeshWorld::SamplePosition(Vector3 point, float maxDistance, Vector3& onMesh) const {
    if (!query_) return false;
    dtQueryFilter filter;
    const float center[3] = {point.x, point.y, point.z};
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(center, extents, &filter, &ref, nearest)) || ref == 0)
        return false;
    Vector3 hit{nearest[0], nearest[1], nearest[2]};
    if (Vector3::Distance(hit, point) > maxDistance * 1.7321f) return false;
    onMesh = hit;
    return true;
}

bool NavMeshWorld::CalculatePath(Vector3 from, Vector3 to, NavPath& path) const {
    path.status = NavPath::Status::Invalid;
    path.corners.clear();
    if (!query_) return false;
    dtQueryFilter filter;
    const float startPoint[3] = {from.x, from.y, from.z};
    const float nearExtents[3] = {settings_.agentRadius + 1.f, settings_.agentHeight,
                                  settings_.agentRadius + 1.f};
    dtPolyRef startRef = 0;
    float start[3];
    if (dtStatusFailed(query_->findNearestPoly(startPoint, nearExtents, &filter, &startRef, start)) ||
        startRef == 0)
        return false;

    const float endPoint[3] = {to.x, to.y, to.z};
    dtPolyRef endRef = 0;
    float end[3];
    // Most destinations lie on the mesh: look close by first, far only when that finds nothing.
    if (dtStatusFailed(query_->findNearestPoly(endPoint, nearExtents, &filter, &endRef, end)) ||
        endRef == 0) {
        const float d = std::max(settings_.clampDistance, 0.1f);
        const float farExtents[3] = {d, std::max(d, settings_.agentHeight), d};
        if (dtStatusFailed(query_->findNearestPoly(endPoint, farExtents, &filter, &endRef, end)) ||
            endRef == 0)
            return false;
    }
    // Heights differ a little between the mesh and the point asked for: judge along the ground.
    bool clamped = Vector2::Distance({end[0], end[2]}, {to.x, to.z}) > 1e-2f;

    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    dtStatus status = query_->findPath(startRef, endRef, start, end, &filter, polys, &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return false;
    if (polys[count - 1] != endRef) {
        // Cut off: walk to the nearest point of the last polygon reached.
        float closest[3];
        if (dtStatusFailed(query_->closestPointOnPoly(polys[count - 1], end, closest, nullptr))) return false;
        rcVcopy(end, closest);
        clamped = true;
    }

    float corners[kMaxCorners * 3];
    int cornerCount = 0;
    if (dtStatusFailed(query_->findStraightPath(start, end, polys, count, corners, nullptr, nullptr,
                                                &cornerCount, kMaxCorners)) ||
        cornerCount == 0)
        return false;
    path.corners.reserve(static_cast<std::size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i)
        path.corners.push_back({corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]});
    path.status = clamped ? NavPath::Status::Partial : NavPath::Status::Complete;
    return true;
}

}  // namespace Engine
