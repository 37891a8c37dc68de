/*
 * Moves the camera object first and then turns it, so the aim is worked out from the position just
 * set. Each step is skipped when its reference yields null, which leaves that part of the
 * transform alone. The placement getters read the same transform.
 */
#include "engine/graphics/VirtualCamera.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

namespace Engine {

void VirtualCamera::VisitFields(FieldVisitor& v) {
    v("follow", follow)("lookAt", lookAt)("followOffset", followOffset)("damping", damping)("fieldOfView",
                                                                                            fieldOfView);
}

void VirtualCamera::UpdateCamera(float dt, bool live) {
    Transform& self = transform();
    if (Transform* target = follow.Get()) {
        Vector3 wanted = target->position() + followOffset;
        if (!live || damping <= 0 || dt <= 0) {
            self.SetPosition(wanted);
        } else {
            // Exponential, so two half steps close as much as one whole one. With dt equal to
            // damping, k is 1 - e^-3, about 0.95.
            float k = 1 - std::exp(-dt * 3 / damping);
            self.SetPosition(Vector3::LerpUnclamped(self.position(), wanted, k));
        }
    }
    if (Transform* target = lookAt.Get()) {
        Vector3 d = target->position() - self.position();
        // A camera sitting on its target has no direction to look in and keeps its rotation.
        if (d.sqrMagnitude() > 1e-8f) self.SetRotation(Quaternion::LookRotation(d));
    }
}

Vector3 VirtualCamera::position() const {
    return transform().position();
}
Quaternion VirtualCamera::rotation() const {
    return transform().rotation();
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::VirtualCamera, VirtualCamera)
