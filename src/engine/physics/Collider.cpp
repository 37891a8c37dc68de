#include "engine/physics/Collider.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

Rigidbody* Collider::attachedRigidbody() const {
    return GetComponentInParent<Rigidbody>();
}

bool Collider::IsStatic() const {
    return !isTrigger && !IsCharacterMover() && attachedRigidbody() == nullptr;
}

void Collider::VisitFields(FieldVisitor& v) {
    v("center", center)("isTrigger", isTrigger);
}

void Collider::OnEnable() {
    world().Module<PhysicsWorld>().Register(*this);
}

void Collider::OnDisable() {
    if (auto* physics = world().FindModule<PhysicsWorld>()) physics->Unregister(*this);
}

}  // namespace Engine
