/*
 * Chooses which named state is shown and moves the real camera to that state's virtual camera,
 * easing over a blend. Each rig update first settles the state, from an animator if an active one
 * is found and otherwise from queued triggers and hold times, then updates the virtual cameras,
 * and last writes the pose to the output camera. Every state change goes through EnterIndex, which
 * records where the blend starts and resets the timers.
 */
#include "engine/graphics/StateDrivenCamera.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/animation/Animator.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/GraphicsRegistry.h"
#include "engine/graphics/VirtualCamera.h"

namespace Engine {
namespace {

float EaseInOut(float t) {
    // Clamping matters because the elapsed time can pass the duration on the last blended frame. A
    // quarter of the way in gives 0.0625 * 2.5 = 0.156, a slow start.
    t = Mathf::Clamp01(t);
    return t * t * (3 - 2 * t);
}

const std::string kNone;

}  // namespace

void StateDrivenCamera::State::VisitFields(FieldVisitor& v) {
    v("name", name)("trigger", trigger)("camera", camera)("hold", hold)("blend", blend);
}

void StateDrivenCamera::VisitFields(FieldVisitor& v) {
    v("states", states)("defaultBlend", defaultBlend)("output", output)("animator", animator);
    v("animatorLayer", animatorLayer);
}

void StateDrivenCamera::OnEnable() {
    GraphicsRegistry::Of(world()).Add(this);
    registered_ = true;
}

void StateDrivenCamera::OnDisable() {
    if (registered_) GraphicsRegistry::Of(world()).Remove(this);
    registered_ = false;
}

void StateDrivenCamera::SetTrigger(const std::string& trigger) {
    if (Animator* a = FindAnimator()) {
        a->SetTrigger(trigger);
        return;
    }
    pendingTriggers_.push_back(trigger);
}

Animator* StateDrivenCamera::FindAnimator() const {
    Animator* a = animator.Get();
    if (!a) a = GetComponent<Animator>();
    // An assigned animator that is inactive gives nullptr rather than falling back to the one on
    // this object, and the rig then runs its own machine.
    return a && a->isActiveAndEnabled() ? a : nullptr;
}

bool StateDrivenCamera::FollowAnimator() {
    Animator* a = FindAnimator();
    if (!a) return false;
    // Returning true still counts as following, so a layer out of range holds the current state
    // and keeps the rig's own machine from running.
    if (animatorLayer < 0 || animatorLayer >= a->layerCount()) return true;
    std::string_view state = a->layerState(animatorLayer).state;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) {
            // Entering only on a change keeps the blend from restarting every frame while the
            // animator stays in one state.
            if (static_cast<int>(i) != active_) EnterIndex(static_cast<int>(i));
            break;
        }
    // A state the rig has no camera for keeps the camera where it is.
    return true;
}

void StateDrivenCamera::RunOwnMachine() {
    // Each trigger enters the first state listening for it, so with several queued the last match
    // is the one shown. A trigger nobody listens for is dropped with the rest.
    for (const std::string& trigger : pendingTriggers_)
        for (std::size_t i = 0; i < states.size(); ++i)
            if (!states[i].trigger.empty() && states[i].trigger == trigger) {
                EnterIndex(static_cast<int>(i));
                break;
            }
    pendingTriggers_.clear();
    const State& current = states[static_cast<std::size_t>(active_)];
    // Home never times out. With a hold of 2 and a durationScale of 0.5, the state goes home after
    // 1 second.
    if (active_ != 0 && current.hold > 0 && stateTime_ >= current.hold * durationScale) EnterIndex(0);
}

bool StateDrivenCamera::Enter(const std::string& stateName) {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) {
            EnterIndex(static_cast<int>(i));
            return true;
        }
    return false;
}

const std::string& StateDrivenCamera::activeStateName() const {
    if (active_ < 0 || active_ >= static_cast<int>(states.size()))
        return states.empty() ? kNone : states.front().name;
    return states[static_cast<std::size_t>(active_)].name;
}

VirtualCamera* StateDrivenCamera::activeCamera() const {
    if (active_ < 0 || active_ >= static_cast<int>(states.size())) return nullptr;
    return states[static_cast<std::size_t>(active_)].camera.Get();
}

Camera* StateDrivenCamera::outputCamera() const {
    if (Camera* c = output.Get()) return c;
    if (Camera* c = GetComponent<Camera>()) return c;
    return Camera::main(world());
}

void StateDrivenCamera::EnterIndex(int index) {
    Camera* cam = outputCamera();
    const State& s = states[static_cast<std::size_t>(index)];
    // Blend from wherever the real camera is now, even in the middle of another blend.
    if (cam && hasPose_) {
        fromPosition_ = cam->transform().position();
        fromRotation_ = cam->transform().rotation();
        fromFov_ = cam->fieldOfView;
        blendDuration_ = (s.blend >= 0 ? s.blend : defaultBlend) * durationScale;
    } else {
        blendDuration_ = 0;
    }
    blendElapsed_ = 0;
    stateTime_ = 0;
    active_ = index;
    // The camera we go to starts from its target, not from where it was last shown.
    if (VirtualCamera* v = s.camera.Get()) v->UpdateCamera(0, false);
}

void StateDrivenCamera::UpdateRig(float dt) {
    if (states.empty()) return;
    // Covers the first update, where the index is -1, and a list that has become shorter; the code
    // below indexes states without checking again.
    if (active_ < 0 || active_ >= static_cast<int>(states.size())) EnterIndex(0);
    stateTime_ += dt;
    if (!FollowAnimator()) RunOwnMachine();

    // All cameras are updated, not just the active one, and before the target's pose is read
    // below, so the blend aims at this frame's position.
    for (std::size_t i = 0; i < states.size(); ++i)
        if (VirtualCamera* v = states[i].camera.Get()) v->UpdateCamera(dt, static_cast<int>(i) == active_);

    Camera* cam = outputCamera();
    VirtualCamera* target = states[static_cast<std::size_t>(active_)].camera.Get();
    if (!cam || !target) return;
    Vector3 p = target->position();
    Quaternion q = target->rotation();
    float fov = target->fieldOfView;
    // A zero duration never counts as blending, which keeps the division below from dividing by
    // zero.
    if (IsBlending()) {
        blendElapsed_ += dt;
        float t = EaseInOut(blendElapsed_ / blendDuration_);
        p = Vector3::LerpUnclamped(fromPosition_, p, t);
        q = Quaternion::Slerp(fromRotation_, q, t);
        fov = Mathf::LerpUnclamped(fromFov_, fov, t);
    }
    cam->transform().SetPositionAndRotation(p, q);
    cam->fieldOfView = fov;
    hasPose_ = true;
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::StateDrivenCamera, StateDrivenCamera)
