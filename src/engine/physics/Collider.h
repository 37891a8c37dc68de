#pragma once

#include <cstdint>
#include <cstring>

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
    // Local offset of the shape from the object's origin.
    Vector3 center{};
    bool isTrigger = false;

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
    // WorldShape, worked out again only when the transform or an authored value changed since
    // the last call. Sets `*changed` when the shape came out different.
    const Collision::Shape& CachedWorldShape(bool* changed = nullptr) const;
    // Its world's physics, remembered from the first time the collider took part: movers ask for
    // it on every move, and the world's module table is a hash look-up by type name.
    PhysicsWorld& physicsWorld() const;

    void VisitFields(FieldVisitor& v) override;
    // Subclasses overriding these must call them.
    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual bool IsCharacterMover() const { return false; }
    // The authored values the world shape depends on, besides the transform: the base writes
    // the centre into the first three slots, subclasses their own values after it.
    static constexpr int kShapeInputs = 8;
    virtual void ReadShapeInputs(float* out) const;

private:
    friend class PhysicsWorld;
    std::uint32_t id_ = 0;
    std::int32_t registryIndex_ = -1;
    mutable PhysicsWorld* physics_ = nullptr;
    // Its trigger pairs: a run of the physics world's pair index, rebuilt every step.
    std::uint32_t pairFirst_ = 0;
    std::uint32_t pairCount_ = 0;
    // Kept by the physics world: solid, no body, not a character (see IsStatic), and where this
    // collider sits in its lists.
    bool candidate_ = false;
    bool inStatics_ = false;
    std::int32_t candidateIndex_ = -1;

    mutable Collision::Shape shape_;
    mutable float shapeInputs_[kShapeInputs] = {};
    mutable std::uint32_t shapeStamp_ = 0;
    // Moves each time shape_ comes out different from the one before (worked out again the same
    // to the bit, it stays).
    mutable std::uint32_t shapeVersion_ = 0;
    mutable bool shapeValid_ = false;
    // A trigger's overlaps with the static world found at the last step (a range of the physics
    // world's list), with the shape version and the static world they were found for: a trigger
    // standing still in an unchanged world keeps them without a search. Beside the shape, which
    // the step reads first, so that both come into the cache together.
    std::uint32_t staticHitsFirst_ = 0;
    std::uint32_t staticHitsCount_ = 0;
    std::uint32_t staticHitsVersion_ = 0;
    std::uint64_t staticHitsStep_ = ~0ull;
    std::uint64_t staticHitsEpoch_ = 0;
};

}  // namespace Engine
