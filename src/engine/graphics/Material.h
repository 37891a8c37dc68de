#pragma once

#include <string>

#include "engine/core/Fields.h"
#include "engine/math/Math.h"

namespace Engine {

// How a surface looks: a colour, optionally multiplied by a pixel-art texture (a sprite or a
// built-in block texture, by name). Top and front faces of blocks may carry their own texture,
// so a grass block or a face reads without extra geometry.
struct Material {
    Color color = Color::white();
    std::string texture;       // all faces; empty: plain colour
    std::string topTexture;    // top and bottom faces; empty: `texture`
    std::string frontTexture;  // the +Z face (a face, a door); empty: `texture`
    Vector2 tiling{1, 1};      // texture repeats per face
    Vector2 scroll{0, 0};      // texture offset per second (water, a portal's swirl)
    float emission = 0;        // 0 lit, 1 glows at its full colour

    void VisitFields(FieldVisitor& v) {
        v("color", color)("texture", texture)("topTexture", topTexture)("frontTexture", frontTexture);
        v("tiling", tiling)("scroll", scroll)("emission", emission);
    }
    bool operator==(const Material&) const = default;
};

}  // namespace Engine
