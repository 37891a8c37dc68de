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

void Collider::ReadShapeInputs(float* out) const {
    out[0] = center.x;
    out[1] = center.y;
    out[2] = center.z;
}

const Collision::Shape& Collider::CachedWorldShape(bool* changed) const {
    float inputs[kShapeInputs] = {};
    ReadShapeInputs(inputs);
    const std::uint32_t stamp = transform().ChangeStamp();
    if (shapeValid_ && stamp == shapeStamp_ && std::memcmp(inputs, shapeInputs_, sizeof inputs) == 0)
        return shape_;
    const Collision::Shape next = WorldShape();
    std::memcpy(shapeInputs_, inputs, sizeof inputs);
    shapeStamp_ = stamp;
    if (shapeValid_ && std::memcmp(&next, &shape_, sizeof next) == 0) return shape_;
    shape_ = next;
    shapeValid_ = true;
    ++shapeVersion_;
    if (changed) *changed = true;
    return shape_;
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
