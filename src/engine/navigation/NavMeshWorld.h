#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/navigation/NavPolyMesh.h"

namespace Engine {

// What a navigation mesh is built from: a flat ground rectangle, minus the footprints of the
// static solid colliders standing on it, shrunk by the agents' radius.
struct NavMeshBuildSettings {
    Vector2 groundMin{-50.f, -50.f};  // x, z
    Vector2 groundMax{50.f, 50.f};
    float groundHeight = 0.f;
    float cellSize = 0.25f;
    float cellHeight = 0.2f;
    float agentRadius = 0.5f;
    float agentHeight = 2.f;
    // Obstacles lower than this are stepped over.
    float agentMaxClimb = 0.4f;
    // Layers whose static colliders block the ground.
    LayerMask obstacleLayers{};
    // How far from the mesh a destination may lie and still be brought onto it.
    float clampDistance = 50.f;
};

// A walkable route: the corners to walk through, the first being the start, and the chain of
// polygons they run through. A path kept and handed back to the queries keeps its storage.
struct NavPath {
    enum class Status { Invalid, Partial, Complete };
    Status status = Status::Invalid;
    std::vector<Vector3> corners;
    std::vector<int> corridor;
    float Length() const;
};

// The level's navigation mesh (built with Recast, queried by NavPolyMesh),
// `world.Module<NavMeshWorld>()`. The level
// flow calls Build once a level's scene has loaded; Rebuild takes the same settings again
// after the static world changed. Agents re-plan when the mesh is rebuilt.
class NavMeshWorld final : public WorldModule {
public:
    explicit NavMeshWorld(World& world);
    ~NavMeshWorld() override;

    // Builds from the ground and the static colliders enabled now. On failure the previous
    // mesh is kept and a warning says why.
    bool Build(const NavMeshBuildSettings& settings);
    bool Rebuild();
    void Clear();

    bool HasMesh() const { return mesh_ != nullptr; }
    const NavMeshBuildSettings& settings() const { return settings_; }
    // Grows with every successful build or clear.
    std::uint64_t version() const { return version_; }
    int polygonCount() const { return polygonCount_; }
    int obstacleCount() const { return obstacleCount_; }

    // The nearest point of the mesh within `maxDistance` (horizontally and vertically).
    bool SamplePosition(Vector3 point, float maxDistance, Vector3& onMesh) const;
    // A route from a point on the mesh towards `to`. When `to` is off the mesh or cut off,
    // the route ends at the nearest point that can be reached (status Partial).
    bool CalculatePath(Vector3 from, Vector3 to, NavPath& path) const;
    // Straightens `path` again from `from` (where something pushed the walker) along the polygons
    // it already runs through, to the same end: no search. False, and the path untouched, when
    // `from` stands on none of them or the mesh changed since; then the route must be planned
    // again.
    bool FollowCorridor(Vector3 from, NavPath& path) const;

    // Replans after a rebuild, shared out over frames: each frame grants this many, first come
    // first served, so a crowd does not search all at once in the frame after the rebuild.
    static constexpr int kReplansPerFrame = 16;
    // True when the caller may replan in this frame (and counts it).
    bool TakeReplan();

private:
    struct Ground;
    struct Cutouts;
    static Cutouts GatherCutouts(World& world, const NavMeshBuildSettings& s);

    World* world_;
    // The walkable ground before any obstacle is cut out, as the last build made it: a rebuild
    // with the same ground (a site completing) starts from a copy instead of rasterizing again.
    std::unique_ptr<Ground> ground_;
    // The obstacles the current mesh was cut with: a build that finds them all where they were,
    // on the same ground, keeps the mesh.
    std::unique_ptr<Cutouts> cutouts_;
    NavMeshBuildSettings settings_{};
    bool built_ = false;
    std::unique_ptr<NavPolyMesh> mesh_;
    std::uint64_t version_ = 0;
    int polygonCount_ = 0;
    int obstacleCount_ = 0;
    std::int64_t replanFrame_ = -1;
    int replansTaken_ = 0;
};

}  // namespace Engine
