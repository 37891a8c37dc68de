/*
 * Turns the local center and radius into a world-space sphere and shows the radius to field
 * visitors.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

namespace Engine {

Collision::Shape SphereCollider::WorldShape() const {
    const Transform& t = transform();
    Vector3 s = t.lossyScale();
    // The absolute values keep a mirrored object's radius positive: scale (1, -3, 2) gives 3, so
    // radius 0.5 becomes 1.5.
    float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return Collision::Shape::Sphere(t.TransformPoint(center), radius * scale);
}

void SphereCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    v("radius", radius);
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::SphereCollider, SphereCollider)
