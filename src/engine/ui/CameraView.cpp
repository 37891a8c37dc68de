/*
 * Passes the camera reference to field visitors after Graphic's own fields, and registers the
 * component.
 */
#include "engine/ui/CameraView.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"

namespace Engine {

void CameraView::VisitFields(FieldVisitor& v) {
    Graphic::VisitFields(v);
    v("camera", camera);
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::CameraView, CameraView)
