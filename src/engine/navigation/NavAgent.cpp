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

bool NavAgent::Plan(Vector3 from) {
    corners_.clear();
    next_ = 0;
    hasPath_ = false;
    NavMeshWorld* nav = world().FindModule<NavMeshWorld>();
    NavPath path;
    if (!nav || !nav->CalculatePath(from, requested_, path)) return false;
    meshVersion_ = nav->version();
    corners_ = std::move(path.corners);
    destination_ = corners_.back();
    // The first corner is where the agent stands.
    next_ = corners_.size() > 1 ? 1 : 0;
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
    if (!hasPath_ || next_ >= corners_.size()) return 0.f;
    float total = Vector3::Distance(FeetPosition(), corners_[next_]);
    for (std::size_t i = next_ + 1; i < corners_.size(); ++i)
        total += Vector3::Distance(corners_[i - 1], corners_[i]);
    return total;
}

bool NavAgent::Warp(Vector3 position) {
    NavMeshWorld* nav = world().FindModule<NavMeshWorld>();
    Vector3 onMesh;
    if (!nav || !nav->SamplePosition(position, 2.f, onMesh)) return false;
    ResetPath();
    transform().SetPosition(onMesh + Vector3::up() * baseOffset);
    lastPosition_ = transform().position();
    return true;
}

void NavAgent::ResetPath() {
    corners_.clear();
    next_ = 0;
    hasPath_ = false;
    velocity_ = {};
}

bool NavAgent::isOnNavMesh() const {
    NavMeshWorld* nav = world().FindModule<NavMeshWorld>();
    Vector3 onMesh;
    return nav && nav->SamplePosition(FeetPosition(), 0.5f, onMesh);
}

void NavAgent::Update() {
    velocity_ = {};
    if (!hasPath_) return;
    // Something else moved us, or the ground changed: the old route may cross obstacles now.
    NavMeshWorld* nav = world().FindModule<NavMeshWorld>();
    bool moved = Vector3::Distance(transform().position(), lastPosition_) > 1e-3f;
    if (!nav || nav->version() != meshVersion_ || moved) {
        if (!Plan(FeetPosition())) return;
    }
    if (isStopped_) return;

    const float dt = world().deltaTime();
    float budget = std::max(0.f, speed) * dt;
    float remaining = remainingDistance();
    budget = std::min(budget, std::max(0.f, remaining - std::max(0.f, stoppingDistance)));
    Vector3 position = FeetPosition();
    const Vector3 start = position;
    while (budget > 1e-6f && next_ < corners_.size()) {
        Vector3 to = corners_[next_] - position;
        float dist = to.magnitude();
        if (dist <= budget) {
            position = corners_[next_];
            budget -= dist;
            if (next_ + 1 < corners_.size())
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
