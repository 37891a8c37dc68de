#pragma once

#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"

namespace Engine {

// Where a text sits inside its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A text label. Labels take no touches unless made raycast targets: most sit on buttons or over
// the game view, where a hit on the label would only get in the way.
class Text final : public Graphic {
public:
    Text() : Graphic(false) {}

    const std::string& text() const { return text_; }
    void SetText(std::string_view value) { text_ = value; }
    // Glyph height in layout units.
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size; }
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor anchor) { alignment_ = anchor; }
    // A drop shadow under the glyphs, faded with the text: lines over the game view stay readable on
    // grass, sand and sky alike. Clear (the default) draws none.
    Color shadowColor() const { return shadowColor_; }
    void SetShadowColor(Color c) { shadowColor_ = c; }
    // In layout units, y up.
    Vector2 shadowOffset() const { return shadowOffset_; }

    void VisitFields(FieldVisitor& v) override;

private:
    std::string text_;
    int fontSize_ = 32;
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
    Color shadowColor_{0, 0, 0, 0};
    Vector2 shadowOffset_{3, -3};
};

}  // namespace Engine
