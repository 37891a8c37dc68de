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

Collision::Shape Collider::CachedWorldShape() const {
    // A static's cached shape is the one its grid box was made from and is brought up to date
    // with the static world only (at the next step): one worked out now leaves it alone.
    if (registryIndex_ >= 0 && physics_ && !inStatics_)
        return physics_->SlotShape(static_cast<std::uint32_t>(registryIndex_));
    return WorldShape();
}

PhysicsWorld& Collider::physicsWorld() const {
    if (!physics_) physics_ = &world().Module<PhysicsWorld>();
    return *physics_;
}

void Collider::VisitFields(FieldVisitor& v) {
    v("center", center)("isTrigger", isTrigger);
}

void Collider::OnEnable() {
    physicsWorld().Register(*this);
}

void Collider::OnDisable() {
    if (auto* physics = world().FindModule<PhysicsWorld>()) physics->Unregister(*this);
}

}  // namespace Engine
