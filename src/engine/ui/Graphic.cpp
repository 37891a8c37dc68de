/*
 * Finds the element's rectangle and exposes its fields to a visitor; the tint is not among them.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

void Graphic::VisitFields(FieldVisitor& v) {
    v("color", color_)("raycastTarget", raycastTarget_);
}

}  // namespace Engine
