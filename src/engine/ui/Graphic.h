#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace Engine {

class RectTransform;

// A UI element that draws into its rectangle and can be hit by the pointer.
class Graphic : public Component {
public:
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    // Whether the pointer can hit this element.
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool value) { raycastTarget_ = value; }
    // Multiplied into the colour when drawn. Buttons use it for their pressed and disabled looks so
    // the colour game code sets stays as it was set.
    Color tint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }

    RectTransform* rectTransform() const;

    void VisitFields(FieldVisitor& v) override;

protected:
    explicit Graphic(bool raycastTarget) : raycastTarget_(raycastTarget) {}

private:
    Color color_{1, 1, 1, 1};
    bool raycastTarget_;
    Color tint_{1, 1, 1, 1};
};

}  // namespace Engine
