#include "world/CameraController.h"

#include "engine/animation/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/di/Container.h"
#include "engine/graphics/StateDrivenCamera.h"
#include "engine/graphics/VirtualCamera.h"
#include "ui/GameSettings.h"

namespace Game::Scripts {

const int CameraController::Look = Engine::Animator::StringToHash("look");
const int CameraController::Observe = Engine::Animator::StringToHash("observe");

void CameraController::VisitFields(Engine::FieldVisitor& v) {
    v("_animator", _animator)("cam", cam)("cam2", cam2)("_stateDrivenCamera", _stateDrivenCamera);
}

void CameraController::Inject(Engine::Container& container) {
    settings_ = container.Resolve<::Game::UI::GameSettings>();
}

void CameraController::Awake() {
    // Subscribed in Awake, before any building's start-up can ask for the camera.
    onCameraLook_
        .Subscribe([this](Engine::Transform* t) {
            if (Engine::VirtualCamera* c = cam.Get()) {
                c->lookAt = Engine::Ref<Engine::Transform>(t);
                c->follow = Engine::Ref<Engine::Transform>(t);
            }
            Fire(Look, "look");
            BuildingLock();
        })
        .AddTo(*this);
    onCameraObserve_
        .Subscribe([this](Engine::Transform* t) {
            if (Engine::VirtualCamera* c = cam2.Get()) c->follow = Engine::Ref<Engine::Transform>(t);
            Fire(Observe, "observe");
            BuildingLock();
        })
        .AddTo(*this);
}

void CameraController::Fire(int trigger, const char* name) {
    // Read at each move, so a change on the settings screen counts from the next building on. A rig
    // run by an animator holds its shots by the animator's clips: those play faster instead.
    const float scale = settings_ ? settings_->cameraMoveScale() : 1.f;
    if (Engine::StateDrivenCamera* rig = _stateDrivenCamera.Get()) rig->durationScale = scale;
    if (Engine::Animator* a = _animator.Get()) a->SetSpeed(1.f / scale);
    if (Engine::Animator* a = _animator.Get()) {
        a->SetTrigger(trigger);
    } else if (Engine::StateDrivenCamera* rig = _stateDrivenCamera.Get()) {
        rig->SetTrigger(name);
    } else {
        Engine::Log::Warning("Camera controller \"" + gameObject().Path() + "\" has no rig to switch");
    }
}

void CameraController::BuildingLock() {
    IsObserve = true;
    // Each lock lets go on its own: a later request does not push the first release back.
    Invoke(kLockSeconds * (settings_ ? settings_->cameraMoveScale() : 1.f), [this] { EndObserve(); });
}

void CameraController::EndObserve() {
    IsObserve = false;
}

}  // namespace Game::Scripts

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::CameraController, CameraController)
