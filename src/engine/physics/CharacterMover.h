#pragma once

#include <cstdint>

#include "engine/physics/Collider.h"

namespace Engine {

// Which sides a move touched something on.
enum CollisionFlags : std::uint32_t {
    CollisionNone = 0,
    CollisionSides = 1,
    CollisionAbove = 2,
    CollisionBelow = 4,
};

// The kinematic character mover: an upright capsule that moves only when told to and slides
// along the static colliders and the ground. It is a solid collider too, so triggers see the
// character. Move reads the object's position every time, so setting the position directly is
// a teleport; switching the mover off and on (as respawning does) is harmless.
class CharacterMover : public Collider {
public:
    CharacterMover() { inputKind_ = InputKind::Mover; }

    float radius = 0.5f;
    float height = 2.f;
    // Surfaces steeper than this (degrees) count as walls, not ground.
    float slopeLimit = 45.f;

    // Moves by `motion`, sliding along what it meets. Does nothing while disabled.
    std::uint32_t Move(Vector3 motion);
    // The last move ended standing on the ground or on something flat enough.
    bool isGrounded() const { return grounded_; }
    std::uint32_t collisionFlags() const { return flags_; }
    // Distance actually covered by the last move, per second of step time.
    Vector3 velocity() const { return velocity_; }

    Collision::Shape WorldShape() const override;
    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;

protected:
    bool IsCharacterMover() const override { return true; }

private:
    Collision::Shape ShapeAt(Vector3 position) const;

    bool grounded_ = false;
    bool slopeCosValid_ = false;
    std::uint32_t slopeLimitSeen_ = 0;
    float slopeCos_ = 1.f;
    std::uint32_t flags_ = CollisionNone;
    Vector3 velocity_{};
};

}  // namespace Engine
