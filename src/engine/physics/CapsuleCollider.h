#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

// A capsule along one local axis (0 = x, 1 = y, 2 = z); `height` includes both caps.
class CapsuleCollider : public Collider {
public:
    CapsuleCollider() { inputKind_ = InputKind::Capsule; }

    float radius = 0.5f;
    float height = 2.f;
    int direction = 1;

    Collision::Shape WorldShape() const override;
    void VisitFields(FieldVisitor& v) override;
};

}  // namespace Engine
