#include "engine/graphics/RigRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectMemory.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Scene.h"
#include "engine/animation/Animator.h"
#include "engine/graphics/BlockyMesh.h"
#include "engine/graphics/GraphicsRegistry.h"
#include "engine/graphics/SkinnedMeshStandIn.h"
#include "engine/graphics/TransformPrefetch.h"
#include "engine/math/Math.h"

namespace Engine {
namespace {

constexpr float kTwoPi = 2 * Mathf::PI;

float Smooth(float t) {
    t = Mathf::Clamp01(t);
    return t * t * (3 - 2 * t);
}

// Right-arm pitch of the overhead chop at normalised time t (degrees; negative lifts forward).
float ChopPitch(float t) {
    if (t < 0.35f) return Mathf::LerpUnclamped(0, -165, Smooth(t / 0.35f));
    if (t < 0.55f) return Mathf::LerpUnclamped(-165, -35, Smooth((t - 0.35f) / 0.2f));
    return Mathf::LerpUnclamped(-35, 0, Smooth((t - 0.55f) / 0.45f));
}

// Body twist into the chop, degrees about Y.
float ChopTwist(float t) {
    if (t < 0.35f) return Mathf::LerpUnclamped(0, -18, Smooth(t / 0.35f));
    if (t < 0.55f) return Mathf::LerpUnclamped(-18, 14, Smooth((t - 0.35f) / 0.2f));
    return Mathf::LerpUnclamped(14, 0, Smooth((t - 0.55f) / 0.45f));
}

bool Same(float a, float b) {
    return Engine::Mathf::Bits(a) == Engine::Mathf::Bits(b);
}
bool Same(Quaternion a, Quaternion b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool Same(Vector3 a, Vector3 b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Quaternion::AngleAxis about a unit axis, without the sine and cosine of a zero angle (exactly
// its own sign and 1, as the library gives them): most bones turn about one or two axes only.
// The axes here are the unit axes, which normalising leaves exactly as they are.
[[gnu::always_inline]] inline Quaternion Turn(float degrees, Vector3 n) {
    const float h = degrees * Mathf::Deg2Rad * 0.5f;
    if (h == 0) return {n.x * h, n.y * h, n.z * h, 1.f};
    const float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

[[gnu::always_inline]] inline Quaternion EulerOf(float xDeg, float yDeg, float zDeg) {
    return Turn(yDeg, Vector3::up()) * Turn(xDeg, Vector3::right()) * Turn(zDeg, Vector3::forward());
}

}  // namespace

Quaternion RigEuler(float xDeg, float yDeg, float zDeg) {
    return EulerOf(xDeg, yDeg, zDeg);
}

const char* RigRenderer::BoneName(Bone bone) {
    switch (bone) {
        case Body:
            return HumanoidBones::kBody;
        case Head:
            return HumanoidBones::kHead;
        case ArmL:
            return HumanoidBones::kArmLeft;
        case ArmR:
            return HumanoidBones::kArmRight;
        case LegL:
            return HumanoidBones::kLegLeft;
        case LegR:
            return HumanoidBones::kLegRight;
        case Hand:
            return HumanoidBones::kHand;
        default:
            return "";
    }
}

void RigRenderer::VisitFields(FieldVisitor& v) {
    v("walkCyclesPerSecond", walkCyclesPerSecond)("legSwing", legSwing)("armSwing", armSwing);
    v("runSpeed", runSpeed)("shadowRadius", shadowRadius)("speedParameter", speedParameter)("attackLayer",
                                                                                            attackLayer);
}

void RigRenderer::Awake() {
    FindBones();
}

void RigRenderer::ForgetPoses() {
    for (PosedBone& p : posed_) p.valid = false;
    bodyPositionValid_ = false;
}

void RigRenderer::FindBones() {
    ForgetPoses();
    const std::vector<Transform*>& all = TransformsUnder(transform());
    std::string missing;
    for (int b = 0; b < BoneCount; ++b) {
        const char* name = BoneName(static_cast<Bone>(b));
        Transform* found = nullptr;
        for (Transform* t : all)
            if (t != &transform() && t->gameObject().name() == name) {
                found = t;
                break;
            }
        auto i = static_cast<std::size_t>(b);
        bones_[i] = Ref<Transform>(found);
        boneHints_[i] = found;
        if (found) {
            restRotation_[i] = found->localRotation();
            restPosition_[i] = found->localPosition();
        } else if (b != Hand) {
            missing += missing.empty() ? name : std::string(", ") + name;
        }
    }
    if (!missing.empty()) Log::Warning("\"" + gameObject().Path() + "\": rig has no bone " + missing);
}

void RigRenderer::OnEnable() {
    world_ = &world();
    GraphicsRegistry::Of(world()).Add(this);
    registered_ = true;
    hasLastPosition_ = false;
}

void RigRenderer::OnDisable() {
    if (registered_) GraphicsRegistry::Of(world()).Remove(this);
    registered_ = false;
}

Animator* RigRenderer::FindAnimator() {
    // The nearest animator at or above the rig stays the same while no animator was made or
    // destroyed, nothing was reparented and the one found is not on its way out (the search
    // passes over a component queued for destruction).
    World& w = world_ ? *world_ : world();
    const std::uint64_t hierarchy = w.hierarchyVersion();
    const std::uint64_t animators = Animator::existenceVersion();
    if (animatorFound_ && hierarchy == animatorHierarchy_ && animators == animatorExistence_ &&
        (!animator_ || !animator_->IsDestroying()))
        return animator_;
    animator_ = GetComponentInParent<Animator>();
    animatorFound_ = true;
    animatorHierarchy_ = hierarchy;
    animatorExistence_ = animators;
    return animator_;
}

[[gnu::always_inline]] inline const Animator* RigRenderer::RememberedAnimator() const {
    if (!animatorFound_ || !world_) return nullptr;
    // Animators leave only through their destructor, which moves the existence count: while the
    // counts match, the one remembered is still there.
    if (world_->hierarchyVersion() != animatorHierarchy_ || Animator::existenceVersion() != animatorExistence_)
        return nullptr;
    return animator_;
}

[[gnu::always_inline]] inline void RigRenderer::PrefetchOwn() const {
    PrefetchBlock(this, sizeof(RigRenderer));
}

[[gnu::always_inline]] inline void RigRenderer::PrefetchLinks() const {
    PrefetchTransformFields(&transform());
    // The bones' life checks too: reading them here would wait for them.
    for (std::size_t b = 0; b < BoneCount; ++b)
        if (const Transform* t = boneHints_[b]) {
            // A bone is read and turned through its local values; its world values wait for
            // whoever reads them (a trail, the renderer).
            PrefetchTransformLocals(t);
            Prefetch(LifeTable::GenerationAddress(bones_[b].Token().slot));
        }
    if (const Animator* animator = RememberedAnimator()) {
        // Its flags, then the two lines of playback every frame reads.
        Prefetch(animator);
        PrefetchBlock(FirstFieldLine(animator), 2 * ObjectMemory::kLine);
    }
}

[[gnu::always_inline]] inline void RigRenderer::PrefetchFarLinks() const {
    // The rig's object hangs under the character, whose transform its position is worked out
    // through; the animator's object is read to see it is not on its way out.
    if (const Transform* parent = transform().parent()) PrefetchTransformLocals(parent);
    if (const Animator* animator = RememberedAnimator()) Prefetch(&animator->gameObject());
}

void RigRenderer::UpdateAll(const std::vector<RigRenderer*>& rigs, float dt) {
    // The hints are inlined here: as calls of their own, made of prefetches alone, the compiler
    // takes them for calls without effects and drops them.
    // Rig i + kOwn is asked for as rig i is posed; what it points at when it is kLinks ahead, and
    // what those point at when it is next but one.
    constexpr std::size_t kOwn = 6, kLinks = 4, kFar = 2;
    const std::size_t count = rigs.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kOwn < count) rigs[i + kOwn]->PrefetchOwn();
        if (i + kLinks < count) rigs[i + kLinks]->PrefetchLinks();
        if (i + kFar < count) rigs[i + kFar]->PrefetchFarLinks();
        rigs[i]->UpdatePose(dt);
    }
}

void RigRenderer::ReadAnimation(float dt) {
    Vector3 p = transform().position();
    float measured = 0;
    if (hasLastPosition_ && dt > 0) {
        Vector3 d = p - lastPosition_;
        d.y = 0;
        measured = Mathf::Clamp01(d.magnitude() / dt / std::max(0.01f, runSpeed));
    }
    lastPosition_ = p;
    hasLastPosition_ = true;

    float target = measured;
    float playback = 1;
    pose_.attackWeight = 0;
    rightGoal_.weight = leftGoal_.weight = 0;
    if (Animator* animator = FindAnimator(); animator && animator->isActiveAndEnabled()) {
        playback = std::max(0.f, animator->speed());
        if (!speedIdValid_ || speedParameter != speedName_) {
            speedName_ = speedParameter;
            speedIdValid_ = true;
            speedId_ = Animator::StringToHash(speedParameter);
        }
        if (float speed; animator->TryGetFloat(speedId_, speed)) target = Mathf::Clamp01(speed);
        if (attackLayer >= 0 && attackLayer < animator->layerCount()) {
            const Animator::LayerPose swing = animator->layerPose(attackLayer);
            // A state without a clip (the empty state of the swing layer) shows nothing.
            if (swing.hasClip) {
                pose_.attackWeight = Mathf::Clamp01(swing.weight);
                pose_.attackTime = swing.normalizedTime;
            }
        }
        // Without goals both weights stay 0, and a goal of weight 0 is never reached for.
        if (animator->HasIKGoals()) {
            rightGoal_ = {animator->GetIKPosition(AvatarIKGoal::RightHand),
                          animator->GetIKPositionWeight(AvatarIKGoal::RightHand)};
            leftGoal_ = {animator->GetIKPosition(AvatarIKGoal::LeftHand),
                         animator->GetIKPositionWeight(AvatarIKGoal::LeftHand)};
        }
    }
    // Ease toward the wanted pace: "Speed" jumps between 0 and 1 and physics moves in steps.
    pose_.speed = Mathf::MoveTowards(pose_.speed, target, dt * 6);
    if (pose_.speed > 0.01f)
        pose_.walkPhase += dt * playback * kTwoPi * walkCyclesPerSecond * (0.5f + 0.5f * pose_.speed);
}

void RigRenderer::UpdatePose(float dt) {
    ReadAnimation(dt);
    pose_.walkPhase = std::fmod(pose_.walkPhase, kTwoPi);
    ApplyPose(pose_);
    Reach(ArmR, rightGoal_);
    Reach(ArmL, leftGoal_);
}

void RigRenderer::Reach(Bone arm, const HandGoal& goal) {
    const float w = Mathf::Clamp01(goal.weight);
    if (w <= 0) return;
    Transform* bone = bones_[static_cast<std::size_t>(arm)].Get();
    if (!bone) return;
    Vector3 toGoal = goal.position - bone->position();
    if (toGoal.sqrMagnitude() < 1e-8f) return;
    // The arm hangs along its -Y: turn that axis toward the goal by the goal's weight.
    Quaternion current = bone->rotation();
    Vector3 along = (current * Vector3::down()).normalized();
    Vector3 want = toGoal.normalized();
    float cosine = Mathf::Clamp(Vector3::Dot(along, want), -1.f, 1.f);
    Vector3 axis = Vector3::Cross(along, want);
    if (axis.sqrMagnitude() < 1e-10f) {
        if (cosine > 0) return;
        axis = current * Vector3::right();  // straight behind: swing over the shoulder
    }
    float degrees = std::acos(cosine) * Mathf::Rad2Deg * w;
    bone->SetRotation(Quaternion::AngleAxis(degrees, axis) * current);
    // The arm no longer holds what its pose alone gives: posed again next frame.
    posed_[static_cast<std::size_t>(arm)].valid = false;
}

void RigRenderer::PoseBone(Bone b, float pitch, float yaw, float roll) {
    const auto i = static_cast<std::size_t>(b);
    Transform* bone = bones_[i].Get();
    if (!bone) return;
    PosedBone& last = posed_[i];
    // Anything else that turned the bone since (or a reach) shows as a different local rotation.
    if (last.valid && Same(last.pitch, pitch) && Same(last.yaw, yaw) && Same(last.roll, roll) &&
        Same(bone->localRotation(), last.rotation))
        return;
    bone->SetLocalRotation(restRotation_[i] * EulerOf(pitch, yaw, roll));
    last = {pitch, yaw, roll, bone->localRotation(), true};
}

void RigRenderer::ApplyPose(const RigPose& pose) {
    pose_ = pose;
    const float amount = Mathf::Clamp01(pose.speed);
    const float s = std::sin(pose.walkPhase);
    const float legs = legSwing * amount * s;
    const float arms = armSwing * amount * s;
    const float w = Mathf::Clamp01(pose.attackWeight);
    const float t = pose.attackTime - std::floor(pose.attackTime);

    PoseBone(LegL, legs, 0, 0);
    PoseBone(LegR, -legs, 0, 0);
    PoseBone(ArmL, -arms * (1 - 0.5f * w), 0, -4 * amount);
    float walkArmR = arms;
    PoseBone(ArmR, Mathf::LerpUnclamped(walkArmR, ChopPitch(t), w), 0, 4 * amount);
    PoseBone(Body, 3 * amount, ChopTwist(t) * w, 0);
    PoseBone(Head, -3 * amount, -0.5f * ChopTwist(t) * w, 0);
    // A small bob: the body rises twice per stride.
    if (Transform* body = bones_[Body].Get()) {
        float bob = std::fabs(std::cos(pose.walkPhase)) * 0.05f * amount;
        if (!bodyPositionValid_ || !Same(posedBob_, bob) || !Same(body->localPosition(), posedBodyPosition_)) {
            body->SetLocalPosition(restPosition_[Body] + Vector3{0, bob, 0});
            posedBob_ = bob;
            posedBodyPosition_ = body->localPosition();
            bodyPositionValid_ = true;
        }
    }
}

RigRenderer& RigRenderer::BuildHumanoid(GameObject& root, const std::string& skinTexture) {
    Scene& scene = root.scene();
    auto make = [&](const char* name, Transform& parent) -> Transform& {
        GameObject& o =
            root.IsLive() ? scene.CreateObject(name, &parent) : scene.CreateDormantObject(name, &parent);
        o.transform().SetLocalPosition(HumanoidBones::RestPosition(name));
        return o.transform();
    };
    Transform& body = make(HumanoidBones::kBody, root.transform());
    make(HumanoidBones::kHead, body);
    make(HumanoidBones::kArmLeft, body);
    Transform& armR = make(HumanoidBones::kArmRight, body);
    make(HumanoidBones::kHand, armR);
    make(HumanoidBones::kLegLeft, root.transform());
    make(HumanoidBones::kLegRight, root.transform());

    GameObject& meshObject = root.IsLive() ? scene.CreateObject("Mesh", &root.transform())
                                           : scene.CreateDormantObject("Mesh", &root.transform());
    auto& skin = meshObject.AddComponent<SkinnedMeshStandIn>();
    skin.material.texture = skinTexture;
    skin.BindBonesByName(root.transform());
    auto& rig = root.AddComponent<RigRenderer>();
    rig.FindBones();
    return rig;
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::RigRenderer, RigRenderer)
