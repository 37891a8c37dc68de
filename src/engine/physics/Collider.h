#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Math.h"
#include "engine/physics/CollisionShapes.h"

namespace Engine {

class PhysicsWorld;
class Rigidbody;

// Base of the box, sphere and capsule colliders and the character mover. An enabled collider
// on an active object takes part in the physics world: triggers report enter, stay and exit
// to the components of both objects; solid colliders without a rigid body are the static
// world that characters and bodies rest on.
class Collider : public Component {
public:
    // The world-space box around the shape.
    Bounds bounds() const { return WorldShape().aabb().ToBounds(); }
    // The shape as it stands now, in world space.
    virtual Collision::Shape WorldShape() const = 0;
    // The rigid body moving this collider: on its object or an ancestor.
    Rigidbody* attachedRigidbody() const;
    // Solid, not moved by a body and not a character: what movers slide along.
    bool IsStatic() const;
    // Orders trigger events; given when the collider first joins the physics world.
    std::uint32_t colliderId() const { return id_; }
    // WorldShape, from the physics world's cache while the collider takes part (worked out again
    // only when the transform or an authored value changed since it was last worked out).
    Collision::Shape CachedWorldShape() const;
    // Its world's physics, remembered from the first time the collider took part: movers ask for
    // it on every move, and the world's module table is a hash look-up by type name.
    PhysicsWorld& physicsWorld() const;

    void VisitFields(FieldVisitor& v) override;
    // Subclasses overriding these must call them.
    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual bool IsCharacterMover() const { return false; }
    // Which authored values, besides the transform, the world shape depends on: the physics world
    // reads them by kind straight from the fields, so the check that nothing changed costs no
    // virtual call and touches only the cache lines that hold them.
    enum class InputKind : std::uint8_t { Centre, Box, Sphere, Capsule, Mover };

private:
    friend class PhysicsWorld;
    // Kept by the physics world (see below for the ones every step reads).
    std::int32_t candidateIndex_ = -1;
    std::uint32_t id_ = 0;
    // Its trigger pairs: a run of the physics world's pair index, rebuilt every step.
    std::uint32_t pairFirst_ = 0;
    std::uint32_t pairCount_ = 0;
    // What every step and every move reads, packed at the end so that the subclass's own authored
    // values follow right after and the whole check mostly reads one cache line: the physics
    // world, its slot there (also the index in its registry, -1 while not taking part), solid
    // with no body and not a character (see IsStatic), and whether it sits in the static world.
    mutable PhysicsWorld* physics_ = nullptr;
    std::int32_t registryIndex_ = -1;
    bool candidate_ = false;
    bool inStatics_ = false;

protected:
    InputKind inputKind_ = InputKind::Centre;

public:
    bool isTrigger = false;
    // Local offset of the shape from the object's origin.
    Vector3 center{};
};

}  // namespace Engine
