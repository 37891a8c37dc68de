/*
 * Turns a box's authored centre and size into an oriented box in world space.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

namespace Engine {

Collision::Shape BoxCollider::WorldShape() const {
    const Transform& t = transform();
    // Size holds full edges: 3 at scale 2 gives a half size of 3.
    return Collision::Shape::Box(t.TransformPoint(center), t.rotation(),
                                 Vector3::Scale(size, t.lossyScale()) * 0.5f);
}

void BoxCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    v("size", size);
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::BoxCollider, BoxCollider)
