#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/core/Ref.h"

namespace Engine {

class Scene;
class Animator;

// Quaternion::Euler bit for bit, without the trigonometry of zero angles (a leg turns about one
// axis, an arm about two); what the rig poses its bones with.
Quaternion RigEuler(float xDeg, float yDeg, float zDeg);

// What a blocky humanoid is doing this frame, as the animation state reads.
struct RigPose {
    float speed = 0;         // locomotion, 0 standing to 1 running
    float walkPhase = 0;     // radians along the walk cycle
    float attackTime = 0;    // normalised time in the swing, 0..1
    float attackWeight = 0;  // how much of the swing shows (layer weight)
};

// Poses the named bones of a blocky humanoid (Body, Head, ArmL, ArmR, LegL, LegR and the Hand
// under ArmR) from the character's animation state: a walk cycle whose pace follows "Speed",
// and an overhead chop from the swing layer's time and weight; arms then reach for the hand goals
// an inverse-kinematics pass left on the animator. Without an animator it walks by
// how fast its object moves. The bones are ordinary child objects, so a tool put under the Hand
// and armour worn on the bones move with the pose.
class RigRenderer : public Component {
public:
    enum Bone { Body, Head, ArmL, ArmR, LegL, LegR, Hand, BoneCount };
    static const char* BoneName(Bone bone);

    float walkCyclesPerSecond = 1.7f;  // at speed 1
    float legSwing = 38;               // degrees
    float armSwing = 32;               // degrees
    float runSpeed = 5;                // world units per second that count as speed 1 without an animator
    float shadowRadius = 0.5f;         // blob shadow under the rig
    std::string speedParameter = "Speed";
    int attackLayer = 1;

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The bone's transform, or nullptr when the rig has no such bone.
    Transform* bone(Bone b) const { return bones_[static_cast<std::size_t>(b)].Get(); }
    const RigPose& pose() const { return pose_; }

    // Reads the animation state (or the object's motion) and poses the bones; called once a
    // frame after logic and physics (GraphicsRegistry), and by tests.
    void UpdatePose(float deltaSeconds);
    // UpdatePose on each in turn. A crowd's rigs, their bones and animators are spread over the
    // heap: while one is posed, the memory of those a few places ahead is asked for, a stage of the
    // chain of pointers at a time. Hints only: what is computed is the same.
    static void UpdateAll(const std::vector<RigRenderer*>& rigs, float deltaSeconds);
    // Poses the bones from an explicit state.
    void ApplyPose(const RigPose& pose);
    // Finds the bones by name below the object again (after the skeleton changed).
    void FindBones();

    // Builds a humanoid skeleton with a body renderer under `root`: the bones at their rest
    // places, a SkinnedMeshStandIn wearing them, and the rig itself. For tests and tools.
    static RigRenderer& BuildHumanoid(GameObject& root, const std::string& skinTexture = "SkinPlayer");

private:
    struct HandGoal {
        Vector3 position{};
        float weight = 0;
    };
    // What a bone was last posed from and the local value that gave: a bone whose inputs and value
    // are both unchanged (bit for bit) is left alone, so a rig standing still or holding a pose costs
    // no trigonometry and leaves its transforms' caches in place.
    struct PosedBone {
        float pitch = 0, yaw = 0, roll = 0;
        Quaternion rotation{};
        bool valid = false;
    };
    void PoseBone(Bone b, float pitch, float yaw, float roll);
    void ForgetPoses();
    void ReadAnimation(float deltaSeconds);
    Animator* FindAnimator();
    // The animator FindAnimator would give without a search, or nullptr when it would search (then
    // the one remembered may be gone). Reads nothing of the animator.
    const Animator* RememberedAnimator() const;
    // What posing this rig reads: its own memory; then what that points at; then one step further.
    void PrefetchOwn() const;
    void PrefetchLinks() const;
    void PrefetchFarLinks() const;
    // Turns an arm so its hand reaches toward an inverse-kinematics goal.
    void Reach(Bone arm, const HandGoal& goal);

    std::array<Ref<Transform>, BoneCount> bones_{};
    // The same bones unchecked, only ever used as addresses to ask the memory for ahead of posing
    // (a bone gone since reads empty through bones_, and a hint at its old place is harmless).
    std::array<const Transform*, BoneCount> boneHints_{};
    std::array<Quaternion, BoneCount> restRotation_{};
    std::array<Vector3, BoneCount> restPosition_{};
    RigPose pose_;
    std::array<PosedBone, BoneCount> posed_{};
    float posedBob_ = 0;
    Vector3 posedBodyPosition_{};
    bool bodyPositionValid_ = false;
    HandGoal rightGoal_, leftGoal_;
    // The speed parameter's identifier, worked out again only when its name changes.
    std::string speedName_;
    int speedId_ = 0;
    bool speedIdValid_ = false;
    // The animator found last, and the world's counts it was found at.
    World* world_ = nullptr;
    Animator* animator_ = nullptr;
    std::uint64_t animatorHierarchy_ = 0;
    std::uint64_t animatorExistence_ = 0;
    bool animatorFound_ = false;
    Vector3 lastPosition_{};
    bool hasLastPosition_ = false;
    bool registered_ = false;
};

}  // namespace Engine
