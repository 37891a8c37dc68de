#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/events/Disposable.h"
#include "engine/events/Subject.h"

namespace Engine {
class Transform;
}

namespace Game::Scripts::UI {

// A 3D arrow that floats one unit from its holder toward a target in the world and points at it;
// hidden while there is no target (or the target is gone).
class Arrow : public Engine::Component {
public:
    // The arrow model.
    Engine::Ref<Engine::Transform> arrow;
    Engine::Ref<Engine::Transform> _target;

    void SetTarget(Engine::Transform* target);
    // As SetTarget; the first event of `whenTargetDisable` (and only that one) clears the target.
    void SetTarget(Engine::Transform* target, Engine::Observable<Engine::Unit>& whenTargetDisable);
    void DisableTarget();

    void VisitFields(Engine::FieldVisitor& v) override;
    void LateUpdate() override;
};

}  // namespace Game::Scripts::UI
