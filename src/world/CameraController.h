#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/events/Subject.h"

namespace Engine {
class Animator;
class StateDrivenCamera;
class Transform;
class VirtualCamera;
}  // namespace Engine

namespace Game::UI {
class GameSettings;
}

namespace Game::Scripts {

// Shows a finished building for a moment: "look" puts the building camera on it, "observe" the
// observation camera on a point; the rig goes back to the player by itself. For five seconds after
// each request the camera counts as busy, which keeps deliveries at their slowest pace.
class CameraController : public Engine::Component {
public:
    // Request: look at this target.
    Engine::Subject<Engine::Transform*>& OnCameraLook() { return onCameraLook_; }
    // Request: follow this observation point.
    Engine::Subject<Engine::Transform*>& OnCameraObserve() { return onCameraObserve_; }

    // The rig's animator; when there is none the triggers go to the rig's own state machine.
    Engine::Ref<Engine::Animator> _animator;
    Engine::Ref<Engine::VirtualCamera> cam;
    Engine::Ref<Engine::VirtualCamera> cam2;
    Engine::Ref<Engine::StateDrivenCamera> _stateDrivenCamera;

    static const int Look;
    static const int Observe;
    static constexpr float kLockSeconds = 5.f;

    bool IsObserve = false;
    // The player's reduced-motion choice; none: the authored moves.
    ::Game::UI::GameSettings* settings_ = nullptr;

    void VisitFields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Container& container) override;
    void Awake() override;

private:
    void Fire(int trigger, const char* name);
    void BuildingLock();
    void EndObserve();

    Engine::Subject<Engine::Transform*> onCameraLook_;
    Engine::Subject<Engine::Transform*> onCameraObserve_;
};

}  // namespace Game::Scripts
