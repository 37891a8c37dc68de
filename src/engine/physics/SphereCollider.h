#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

// A sphere; its radius grows with the largest scale axis of its object.
class SphereCollider : public Collider {
public:
    SphereCollider() { inputKind_ = InputKind::Sphere; }

    float radius = 0.5f;

    Collision::Shape WorldShape() const override;
    void VisitFields(FieldVisitor& v) override;
};

}  // namespace Engine
