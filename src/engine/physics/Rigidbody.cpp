/*
 * Integrates a body through one physics step and settles it against the static world. AddForce and
 * AddTorque either add to force_ and torque_, which the next Step spends and clears, or change the
 * velocities at once. Step updates the velocities first, moves the transform by them, then lets
 * Contact push each solid collider out and correct the velocity, and last decides whether the body
 * is resting. KnowColliders caches the object's colliders for both Step and Inertia.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    const float m = std::max(mass, 1e-4f);
    switch (mode) {
        case ForceMode::Force:
            force_ += force;
            break;
        case ForceMode::Acceleration:
            // Step divides by the same floored mass, so multiplying here cancels it out.
            force_ += force * m;
            break;
        case ForceMode::Impulse:
            velocity_ += force / m;
            break;
        case ForceMode::VelocityChange:
            velocity_ += force;
            break;
    }
    sleeping_ = false;
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            torque_ += torque;
            break;
        case ForceMode::Acceleration:
            torque_ += torque * Inertia();
            break;
        case ForceMode::Impulse:
            angularVelocity_ += torque / Inertia();
            break;
        case ForceMode::VelocityChange:
            angularVelocity_ += torque;
            break;
    }
    sleeping_ = false;
}

void Rigidbody::KnowColliders() const {
    const GameObject& object = gameObject();
    const std::uint32_t version = object.componentsVersion();
    if (collidersKnown_ && collidersSeen_ == version) return;
    collidersKnown_ = true;
    collidersSeen_ = version;
    colliderCount_ = 0;
    tooManyColliders_ = false;
    firstCollider_ = object.GetComponent<Collider>();
    for (const auto& component : object.components()) {
        auto* c = ComponentCast<Collider>(component.get());
        if (!c) continue;
        // A fifth collider only raises the flag; Step then walks the whole component list instead
        // of the cache.
        if (colliderCount_ == kKnownColliders) {
            tooManyColliders_ = true;
            break;
        }
        colliders_[colliderCount_++] = c;
    }
}

float Rigidbody::Inertia() const {
    // A solid sphere as large as the first collider: close enough for spinning pickups.
    float r = 0.5f;
    KnowColliders();
    if (auto* c = firstCollider_) {
        Vector3 e = c->bounds().extents();
        r = std::max({e.x, e.y, e.z});
    }
    r = std::max(r, 0.05f);
    // Two fifths of mass times radius squared: mass 1 and radius 0.5 give 0.1. The floors on both
    // keep the divisions by it finite.
    return 0.4f * std::max(mass, 1e-4f) * r * r;
}

void Rigidbody::VisitFields(FieldVisitor& v) {
    v("mass", mass)("drag", drag)("angularDrag", angularDrag)("friction", friction)("bounciness", bounciness)(
        "useGravity", useGravity)("isKinematic", isKinematic);
}

void Rigidbody::OnEnable() {
    world().Module<PhysicsWorld>().Register(*this);
}

void Rigidbody::OnDisable() {
    if (auto* physics = world().FindModule<PhysicsWorld>()) physics->Unregister(*this);
}

void Rigidbody::OnDestroy() {
    // Even a body that was never switched on kept its colliders out of the static world.
    if (auto* physics = world().FindModule<PhysicsWorld>()) physics->Unregister(*this);
}

bool Rigidbody::Contact(PhysicsWorld& physics, Collider& collider, float dt) {
    if (collider.isTrigger || !collider.isActiveAndEnabled()) return false;
    Transform& t = transform();
    // A local copy, because resolving moves the shape; the push it returns is then applied to the
    // transform, so the next collider starts from the corrected place.
    Collision::Shape shape = collider.WorldShape();
    std::uint32_t touched = 0;
    Vector3 push = physics.ResolveAgainstStatic(shape, gameObject(), gameObject().layer(), 0.7f, touched);
    if (touched == 0) return false;
    if (touched & 4u) grounded_ = true;
    t.SetPosition(t.position() + push);

    // Pushes from opposite sides can cancel to almost nothing, which has no direction to
    // normalize, so up stands in.
    Vector3 n = push.sqrMagnitude() > 1e-12f ? push.normalized() : Vector3::up();
    float into = Vector3::Dot(velocity_, n);
    if (into < 0) {
        // Lose the speed into the surface; keep a share of it as a bounce when it is fast.
        float kept = -into * bounciness > 0.5f ? -into * bounciness : 0.f;
        // With into at -10 and bounciness 0.3, kept is 3 and adding 13 along n leaves 3 outward.
        // With bounciness 0.04 the 0.4 is under the threshold, so the body stops dead along n.
        velocity_ += n * (kept - into);
    }
    // Friction against the pull that holds the body on the surface.
    Vector3 tangent = velocity_ - n * Vector3::Dot(velocity_, n);
    float speed = tangent.magnitude();
    float loss = std::max(0.f, friction) * physics.gravity().magnitude() * dt;
    // Capping the loss at the current speed stops the slide at zero instead of reversing it.
    if (speed > 0) velocity_ -= tangent * (std::min(loss, speed) / speed);
    return true;
}

void Rigidbody::Step(PhysicsWorld& physics, float dt) {
    if (isKinematic) {
        // Forces gathered while kinematic are dropped, so they don't burst out when the body is
        // switched back.
        force_ = torque_ = {};
        return;
    }
    const float m = std::max(mass, 1e-4f);
    Vector3 acceleration = force_ / m;
    if (useGravity) acceleration += physics.gravity();
    velocity_ += acceleration * dt;
    angularVelocity_ += torque_ / Inertia() * dt;
    force_ = torque_ = {};

    // Dividing by 1 + drag * dt keeps the factor above zero however large the drag, so damping
    // can't flip the velocity.
    velocity_ *= 1.f / (1.f + std::max(0.f, drag) * dt);
    angularVelocity_ *= 1.f / (1.f + std::max(0.f, angularDrag) * dt);
    float spin = angularVelocity_.magnitude();
    if (spin > maxAngularVelocity && spin > 0) angularVelocity_ *= maxAngularVelocity / spin;

    Transform& t = transform();
    t.SetPosition(t.position() + velocity_ * dt);
    Vector3 turn = angularVelocity_ * dt;
    if (float angle = turn.magnitude(); angle > 1e-7f)
        t.SetRotation(Quaternion::AngleAxis(angle * Mathf::Rad2Deg, turn / angle) * t.rotation());

    // Contacts through the solid colliders on this object.
    grounded_ = false;
    bool touching = false;
    KnowColliders();
    if (!tooManyColliders_) {
        // The |= doesn't short-circuit, so every collider is resolved even after one has touched.
        for (std::size_t k = 0; k < colliderCount_; ++k) touching |= Contact(physics, *colliders_[k], dt);
    } else {
        const auto& components = gameObject().components();
        for (std::size_t k = 0; k < components.size(); ++k)
            if (auto* c = dynamic_cast<Collider*>(components[k].get())) touching |= Contact(physics, *c, dt);
    }
    if (touching) {
        angularVelocity_ *= std::max(0.f, 1.f - 8.f * dt);
        if (angularVelocity_.sqrMagnitude() < 1e-4f) angularVelocity_ = {};
    }
    // Judged after the contacts, which take out the speed gravity added earlier in this step. The
    // limits are squared: 0.01 units and 0.01 radians per second.
    bool still = velocity_.sqrMagnitude() < 1e-4f && angularVelocity_.sqrMagnitude() < 1e-4f;
    // One step in motion or off the ground starts the count again, so sleep needs five resting
    // steps in a row.
    restingSteps_ = grounded_ && still ? restingSteps_ + 1 : 0;
    sleeping_ = restingSteps_ >= 5;
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::Rigidbody, Rigidbody)
