#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/core/Ref.h"

namespace Engine {

// Where a camera would like to be: following a target at an offset and looking at another (or
// keeping its own authored rotation). It draws nothing; a camera rig decides which virtual
// camera the real camera shows and blends between them.
class VirtualCamera : public Component {
public:
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    Vector3 followOffset{0, 9, -7.5f};  // world space, from the follow target
    float damping = 0.25f;              // seconds to close most of a gap; 0 sticks to the target
    float fieldOfView = 60;

    void VisitFields(FieldVisitor& v) override;

    // Moves the object to its wanted place. A camera that is not being shown snaps there, so
    // it is ready the moment a rig cuts or blends to it.
    void UpdateCamera(float deltaSeconds, bool live);
    Vector3 position() const;
    Quaternion rotation() const;
};

}  // namespace Engine
