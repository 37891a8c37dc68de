#include "engine/navigation/NavAgent.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshWorld.h"

namespace Engine {

Vector3 NavAgent::FeetPosition() const {
    return transform().position() - Vector3::up() * baseOffset;
}

NavMeshWorld* NavAgent::Nav() {
    if (!nav_) nav_ = world().FindModule<NavMeshWorld>();
    return nav_;
}

bool NavAgent::Plan(Vector3 from) {
    next_ = 0;
    hasPath_ = false;
    NavMeshWorld* nav = Nav();
    if (!nav || !nav->CalculatePath(from, requested_, path_)) {
        path_.corners.clear();
        path_.corridor.clear();
        return false;
    }
    meshVersion_ = nav->version();
    // No route crosses more polygons than the mesh has, nor turns more often: room for the
    // longest once, so that no later route of this agent allocates.
    const auto most = static_cast<std::size_t>(nav->polygonCount());
    if (path_.corridor.capacity() < most) path_.corridor.reserve(most);
    if (path_.corners.capacity() < most + 1) path_.corners.reserve(most + 1);
    destination_ = path_.corners.back();
    // The first corner is where the agent stands.
    next_ = path_.corners.size() > 1 ? 1 : 0;
    hasPath_ = true;
    lastPosition_ = transform().position();
    return true;
}

bool NavAgent::SetDestination(Vector3 target) {
    requested_ = target;
    destination_ = target;
    if (Plan(FeetPosition())) return true;
    Log::Warning("NavAgent on \"" + gameObject().name() +
                 "\": no route, the agent is not on a navigation mesh");
    return false;
}

float NavAgent::remainingDistance() const {
    const std::vector<Vector3>& corners = path_.corners;
    if (!hasPath_ || next_ >= corners.size()) return 0.f;
    float total = Vector3::Distance(FeetPosition(), corners[next_]);
    for (std::size_t i = next_ + 1; i < corners.size(); ++i)
        total += Vector3::Distance(corners[i - 1], corners[i]);
    return total;
}

bool NavAgent::Warp(Vector3 position) {
    NavMeshWorld* nav = Nav();
    Vector3 onMesh;
    if (!nav || !nav->SamplePosition(position, 2.f, onMesh)) return false;
    ResetPath();
    transform().SetPosition(onMesh + Vector3::up() * baseOffset);
    lastPosition_ = transform().position();
    return true;
}

void NavAgent::ResetPath() {
    path_.corners.clear();
    path_.corridor.clear();
    next_ = 0;
    hasPath_ = false;
    velocity_ = {};
}

bool NavAgent::isOnNavMesh() const {
    const NavMeshWorld* nav = nav_ ? nav_ : world().FindModule<NavMeshWorld>();
    Vector3 onMesh;
    return nav && nav->SamplePosition(FeetPosition(), 0.5f, onMesh);
}

void NavAgent::Update() {
    velocity_ = {};
    if (!hasPath_) return;
    NavMeshWorld* nav = Nav();
    const bool moved = Vector3::Distance(transform().position(), lastPosition_) > 1e-3f;
    if (!nav || !nav->HasMesh()) {
        // The mesh went with its level: nothing to walk on.
        Plan(FeetPosition());
        return;
    }
    if (nav->version() != meshVersion_) {
        // The ground changed: the old route may cross obstacles now. Until the turn of this agent
        // comes it walks the old corners, which stay where they were.
        if (nav->TakeReplan() && !Plan(FeetPosition())) return;
    } else if (moved) {
        // Something else moved us: within the route's polygons the old search still holds.
        if (nav->FollowCorridor(FeetPosition(), path_)) {
            next_ = path_.corners.size() > 1 ? 1 : 0;
            lastPosition_ = transform().position();
        } else if (!Plan(FeetPosition())) {
            return;
        }
    }
    if (isStopped_) return;

    const float dt = world().deltaTime();
    float budget = std::max(0.f, speed) * dt;
    float remaining = remainingDistance();
    budget = std::min(budget, std::max(0.f, remaining - std::max(0.f, stoppingDistance)));
    Vector3 position = FeetPosition();
    const Vector3 start = position;
    bool walked = false;
    const std::vector<Vector3>& corners = path_.corners;
    while (budget > 1e-6f && next_ < corners.size()) {
        walked = true;
        Vector3 to = corners[next_] - position;
        float dist = to.magnitude();
        if (dist <= budget) {
            position = corners[next_];
            budget -= dist;
            if (next_ + 1 < corners.size())
                ++next_;
            else
                break;
        } else {
            position += to / dist * budget;
            budget = 0;
        }
    }
    Vector3 step = position - start;
    if (dt > 0) velocity_ = step / dt;
    // Standing (arrived, or a frame of no time): its transform and everything under it stay
    // untouched, as they were.
    if (!walked) return;
    transform().SetPosition(position + Vector3::up() * baseOffset);
    lastPosition_ = transform().position();

    Vector3 flat{step.x, 0.f, step.z};
    if (updateRotation && flat.sqrMagnitude() > 1e-10f) {
        Quaternion want = Quaternion::LookRotation(flat);
        transform().SetRotation(Quaternion::RotateTowards(transform().rotation(), want, angularSpeed * dt));
    }
}

void NavAgent::VisitFields(FieldVisitor& v) {
    v("speed", speed)("angularSpeed", angularSpeed)("stoppingDistance", stoppingDistance)(
        "baseOffset", baseOffset)("updateRotation", updateRotation);
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::NavAgent, NavAgent)
