#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "engine/core/Ref.h"

namespace Engine {

class Animator;
class Camera;
class VirtualCamera;

// A camera rig with named states, each showing one virtual camera; every change of state blends
// the real camera from wherever it is to the new virtual camera. With an animator the rig shows
// the camera of the animator's current state (its triggers and exit times decide the flow, as
// authored). Without one the rig keeps its own small machine: the first state is home
// (following the player), a trigger enters the state that listens for it, and a state with a
// hold time goes home once it has been shown that long.
class StateDrivenCamera : public Component {
public:
    struct State {
        std::string name;
        std::string trigger;  // the trigger that enters this state; empty: only home uses none
        Ref<VirtualCamera> camera;
        float hold = 0;    // seconds before going home; 0 stays
        float blend = -1;  // seconds to blend in; negative: defaultBlend

        void VisitFields(FieldVisitor& v);
    };

    std::vector<State> states;
    float defaultBlend = 1.2f;
    Ref<Animator> animator;  // empty: the animator on this object, if any
    int animatorLayer = 0;
    Ref<Camera> output;  // empty: the camera on this object, else the main camera
    // Blends and holds take this part of their authored time (a reduced-motion setting shortens
    // every move); not authored.
    float durationScale = 1.f;

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // Asks for a state change: passed to the animator, or handled at the next rig update in
    // the order asked.
    void SetTrigger(const std::string& trigger);
    // Goes straight to a state by name; false when there is none.
    bool Enter(const std::string& stateName);

    const std::string& activeStateName() const;
    // The virtual camera of the state shown now (nullptr before the first update or when it has none).
    VirtualCamera* activeCamera() const;
    bool IsBlending() const { return blendDuration_ > 0 && blendElapsed_ < blendDuration_; }
    Camera* outputCamera() const;

    // Moves the virtual cameras and the real camera; called once a frame after logic and
    // physics by the GraphicsRegistry, and by tests.
    void UpdateRig(float deltaSeconds);

private:
    void EnterIndex(int index);
    Animator* FindAnimator() const;
    // With an animator: follows its current state. Returns false without one.
    bool FollowAnimator();
    void RunOwnMachine();

    std::vector<std::string> pendingTriggers_;
    int active_ = -1;
    float stateTime_ = 0;
    float blendElapsed_ = 0;
    float blendDuration_ = 0;
    Vector3 fromPosition_{};
    Quaternion fromRotation_{};
    float fromFov_ = 60;
    bool hasPose_ = false;
    bool registered_ = false;
};

}  // namespace Engine
