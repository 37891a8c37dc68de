#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

// A box turned and scaled with its object.
class BoxCollider : public Collider {
public:
    BoxCollider() { inputKind_ = InputKind::Box; }

    Vector3 size{1, 1, 1};

    Collision::Shape WorldShape() const override;
    void VisitFields(FieldVisitor& v) override;
};

}  // namespace Engine
