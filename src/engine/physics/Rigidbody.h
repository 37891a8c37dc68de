#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace Engine {

class Collider;

enum class ForceMode {
    Force,           // mass-dependent, spread over the step
    Acceleration,    // mass-independent, spread over the step
    Impulse,         // mass-dependent, at once
    VelocityChange,  // mass-independent, at once
};

// A body moved by the physics step: gravity, forces, torque, and contacts with the ground
// and the static colliders through the solid colliders on its own object. Contacts do not
// bounce by default and rub speed and spin away, so a thrown pickup lands and comes to rest.
class Rigidbody : public Component {
public:
    float mass = 1.f;
    float drag = 0.f;                // linear damping per second
    float angularDrag = 0.05f;       // angular damping per second
    float friction = 0.6f;           // contact friction coefficient
    float bounciness = 0.f;          // share of the normal speed kept after a contact
    float maxAngularVelocity = 7.f;  // radians per second
    bool useGravity = true;
    // Moved by game code only; the step leaves it alone.
    bool isKinematic = false;

    // World-space velocity in units per second.
    Vector3 velocity() const { return velocity_; }
    void SetVelocity(Vector3 v) { velocity_ = v; }
    // World-space spin in radians per second.
    Vector3 angularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(Vector3 w) { angularVelocity_ = w; }

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    // True while the body lies on something and has come to rest.
    bool IsSleeping() const { return sleeping_; }
    // True when the last step found it touching the ground or a static collider from above.
    bool isGrounded() const { return grounded_; }

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    // One step of integration and contacts.
    void Step(class PhysicsWorld& physics, float dt);
    float Inertia() const;
    // Brings the remembered colliders up to date with the object's component list.
    void KnowColliders() const;
    // Contacts of one collider of this body with the static world; true when it touched.
    bool Contact(PhysicsWorld& physics, Collider& collider, float dt);

    Vector3 velocity_{};
    Vector3 angularVelocity_{};
    Vector3 force_{};  // accumulated for the next step
    Vector3 torque_{};
    bool sleeping_ = false;
    bool grounded_ = false;
    int restingSteps_ = 0;
    // Where this body sits in the physics world's list, -1 while not in it.
    std::int32_t bodyIndex_ = -1;
    // The colliders on this object in component order, and the first one not queued for
    // destruction (what GetComponent gives), as they stood at collidersSeen_ of the object's
    // components version: every step asks for them, and a cast of every component of the object
    // costs more than the step's own arithmetic. An object with more colliders than this is
    // looked through each time, as before.
    static constexpr std::size_t kKnownColliders = 4;
    mutable Collider* colliders_[kKnownColliders] = {};
    mutable Collider* firstCollider_ = nullptr;
    mutable std::uint32_t collidersSeen_ = 0;
    mutable std::uint8_t colliderCount_ = 0;
    mutable bool collidersKnown_ = false;
    mutable bool tooManyColliders_ = false;
};

}  // namespace Engine
