/*
 * Stores a target through the setters and leaves all visible work to LateUpdate, so a change shows
 * at the next late update and a destroyed target hides the model just as DisableTarget does.
 */
#include "ui/Arrow.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Game::Scripts::UI {

void Arrow::VisitFields(Engine::FieldVisitor& v) {
    v("arrow", arrow)("_target", _target);
}

void Arrow::SetTarget(Engine::Transform* target) {
    _target = target;
}

void Arrow::SetTarget(Engine::Transform* target, Engine::Observable<Engine::Unit>& whenTargetDisable) {
    _target = target;
    whenTargetDisable.First().Subscribe([this] { _target = nullptr; }).AddTo(*this);
}

void Arrow::DisableTarget() {
    _target = nullptr;
}

void Arrow::LateUpdate() {
    Engine::Transform* model = arrow.Get();
    if (!model) return;
    Engine::Transform* target = _target.Get();
    if (!target) {
        if (model->gameObject().activeSelf()) model->gameObject().SetActive(false);
        return;
    }
    const Engine::Vector3 own = transform().position();
    const Engine::Vector3 d = target->position() - own;
    const float length = d.magnitude();
    // A target 5 units away along x gives (1, 0, 0), so the model sits one unit out. At almost no
    // distance the offset is zero, which avoids dividing by zero.
    const Engine::Vector3 u = length > 0.00001f ? d * (1.f / length) : Engine::Vector3{};
    model->SetPosition(own + u);
    model->LookAt(*target, Engine::Vector3::up());
    if (!model->gameObject().activeSelf()) model->gameObject().SetActive(true);
}

}  // namespace Game::Scripts::UI

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::UI::Arrow, Arrow)
