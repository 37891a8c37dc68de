/*
 * Moves an upright capsule in short sub-steps, letting the physics world push it out of static
 * colliders and the ground after each one. The object's transform is written once, at the end, and
 * the sides touched and the speed are kept for callers to read until the next move or enabling.
 */
#include "engine/physics/CharacterMover.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

Collision::Shape CharacterMover::ShapeAt(Vector3 position) const {
    const Transform& t = transform();
    Vector3 s = t.lossyScale();
    float r = radius * std::max(std::fabs(s.x), std::fabs(s.z));
    float h = std::max(height * std::fabs(s.y), 2.f * r);
    // Always upright, whatever the object's rotation.
    Vector3 c = position + (t.TransformPoint(center) - t.position());
    // The height is at least the diameter, so this is never negative.
    Vector3 half{0.f, h * 0.5f - r, 0.f};
    return Collision::Shape::Capsule(c - half, c + half, r);
}

Collision::Shape CharacterMover::WorldShape() const {
    return ShapeAt(transform().position());
}

std::uint32_t CharacterMover::Move(Vector3 motion) {
    if (!isActiveAndEnabled()) return CollisionNone;
    PhysicsWorld& physics = physicsWorld();
    Transform& t = transform();
    const Vector3 start = t.position();
    Vector3 position = start;
    Collision::Shape shape = ShapeAt(position);

    // Short sub-steps so that a long move cannot pass through a thin wall.
    const float stepLength = std::max(shape.radius * 0.5f, 0.02f);
    // Radius 0.5 allows 0.25 a sub-step, so a motion of 1 takes 4. At least one runs, so a zero
    // motion still resolves overlaps; beyond 64 the sub-steps grow longer instead.
    const int steps = Mathf::Clamp(static_cast<int>(std::ceil(motion.magnitude() / stepLength)), 1, 64);
    const Vector3 delta = motion / static_cast<float>(steps);
    // Worked out again only when the limit changes (every character moves twice a step).
    if (Mathf::Bits(slopeLimit) != slopeLimitSeen_ || !slopeCosValid_) {
        slopeLimitSeen_ = Mathf::Bits(slopeLimit);
        // Stopping at 89 degrees keeps the cosine above zero, so a vertical wall never counts as
        // ground.
        slopeCos_ = std::cos(Mathf::Clamp(slopeLimit, 0.f, 89.f) * Mathf::Deg2Rad);
        slopeCosValid_ = true;
    }
    const float slopeCos = slopeCos_;
    std::uint32_t touched = 0;
    for (int i = 0; i < steps; ++i) {
        shape.Translate(delta);
        position += delta;
        // The resolver has already shifted the shape by the push it returns; adding it here keeps
        // position and shape in step.
        position +=
            physics.ResolveAgainstStatic(shape, gameObject(), gameObject().layer(), slopeCos, touched);
    }
    t.SetPosition(position);
    flags_ = touched;
    grounded_ = (touched & CollisionBelow) != 0;
    float dt = world().deltaTime();
    velocity_ = dt > 0 ? (position - start) / dt : Vector3{};
    return flags_;
}

void CharacterMover::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    v("radius", radius)("height", height)("slopeLimit", slopeLimit);
}

void CharacterMover::OnEnable() {
    Collider::OnEnable();
    // Results from before the mover was disabled must not be read as current.
    grounded_ = false;
    flags_ = CollisionNone;
    velocity_ = {};
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::CharacterMover, CharacterMover)
