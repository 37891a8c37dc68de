#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/navigation/NavMeshWorld.h"

namespace Engine {

// Walks its object over the world's navigation mesh to a destination, every frame, at
// `speed`, turning to face where it goes. A destination off the mesh (inside an obstacle,
// beyond the ground) is brought to the nearest point the agent can reach; destination()
// reports that point. The route is planned when the destination changes. When something else
// moves the object, the route is straightened from there along the polygons it already runs
// through, and planned again only when the object left them. After a rebuild of the mesh the
// agent plans again as soon as the mesh grants it a replan (a few frames at most in a crowd),
// walking its old route meanwhile. Planning allocates nothing once the route's buffers grew.
class NavAgent : public Component {
public:
    float speed = 3.5f;
    float angularSpeed = 720.f;  // degrees per second
    // Stops this far before the destination along the route.
    float stoppingDistance = 0.f;
    // Height of the object's origin above the mesh.
    float baseOffset = 0.f;
    bool updateRotation = true;

    // Plans a route from where the agent stands. False when there is no mesh or the agent is
    // not on it; the previous route is dropped either way.
    bool SetDestination(Vector3 target);
    Vector3 destination() const { return destination_; }
    bool hasPath() const { return hasPath_; }
    // Always false: routes are planned at once.
    bool pathPending() const { return false; }
    // Along the route, from the agent to the (reachable) destination; 0 without a route.
    float remainingDistance() const;
    // A stopped agent keeps its route and stands still.
    bool isStopped() const { return isStopped_; }
    void SetIsStopped(bool stopped) { isStopped_ = stopped; }
    // Puts the agent on the mesh point nearest to `position` and drops the route.
    bool Warp(Vector3 position);
    void ResetPath();
    bool isOnNavMesh() const;
    // The route's remaining corners, the next one first.
    const std::vector<Vector3>& corners() const { return path_.corners; }
    Vector3 velocity() const { return velocity_; }

    void VisitFields(FieldVisitor& v) override;
    void Update() override;

private:
    bool Plan(Vector3 from);
    Vector3 FeetPosition() const;
    NavMeshWorld* Nav();

    // The world's modules live as long as the world: found once.
    NavMeshWorld* nav_ = nullptr;
    Vector3 requested_{};
    Vector3 destination_{};
    NavPath path_;
    std::size_t next_ = 0;
    bool hasPath_ = false;
    bool isStopped_ = false;
    Vector3 velocity_{};
    Vector3 lastPosition_{};
    std::uint64_t meshVersion_ = 0;
};

}  // namespace Engine
