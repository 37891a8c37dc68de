#pragma once

#include "engine/core/Ref.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Graphic.h"

namespace Engine {

// Shows what a camera sees inside the element's rectangle, tinted by its colour and faded with its
// canvas groups: a small 3D view inside the UI. The camera should not be the main one, and what it
// looks at should sit where the main camera does not see it. Takes no touches unless made a
// raycast target.
class CameraView final : public Graphic {
public:
    CameraView() : Graphic(false) {}

    Ref<Camera> camera;

    void VisitFields(FieldVisitor& v) override;
};

}  // namespace Engine
