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

    void VisitFields(FieldVisitor& v) override;

private:
    std::string text_;
    int fontSize_ = 32;
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
};

}  // namespace Engine
