#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace Engine {

class RectTransform;

// Lines up the active children of its element from left to right, each at its own size, with
// `spacing` between them, vertically centred. `childAlignment` places the whole row: 0 at the
// left edge, 0.5 centred, 1 at the right edge. Hidden children take no room, so a row of counters
// closes up when one is hidden. With `wrap`, a child that would pass the right edge starts a new
// line below, lines stacked from the top edge `spacing` apart, so a row of counters that grows
// keeps clear of whatever sits beside it. Laid out once a frame after the updates, and on Arrange().
class HorizontalLayoutGroup final : public Component {
public:
    float spacing = 0.f;
    float childAlignment = 0.f;
    bool wrap = false;

    void Arrange();

    void LateUpdate() override { Arrange(); }
    void VisitFields(FieldVisitor& v) override;

private:
    // Kept between frames so laying out allocates nothing.
    std::vector<RectTransform*> row_;
};

}  // namespace Engine
