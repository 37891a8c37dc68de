/*
 * Works out a capsule's world-space segment and radius from its authored radius, height and axis.
 */
#include "engine/physics/CapsuleCollider.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

namespace Engine {

Collision::Shape CapsuleCollider::WorldShape() const {
    const Transform& t = transform();
    Vector3 s = t.lossyScale();
    float sx = std::fabs(s.x), sy = std::fabs(s.y), sz = std::fabs(s.z);
    int axis = direction < 0 || direction > 2 ? 1 : direction;
    float along = axis == 0 ? sx : (axis == 1 ? sy : sz);
    // The larger of the two cross scales sets the radius, as the caps must stay round.
    float across = axis == 0 ? std::max(sy, sz) : (axis == 1 ? std::max(sx, sz) : std::max(sx, sy));
    float r = radius * across;
    // The caps count towards the height: height 2 and radius 0.5 leave 0.5 either side of the
    // centre. A height below the diameter gives 0, a sphere.
    float halfSegment = std::max(0.f, height * along * 0.5f - r);
    Vector3 localAxis = axis == 0 ? Vector3::right() : (axis == 1 ? Vector3::up() : Vector3::forward());
    Vector3 c = t.TransformPoint(center);
    Vector3 d = t.rotation() * localAxis * halfSegment;
    return Collision::Shape::Capsule(c - d, c + d, r);
}

void CapsuleCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    v("radius", radius)("height", height)("direction", direction);
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::CapsuleCollider, CapsuleCollider)
