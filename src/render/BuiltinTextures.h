#pragma once

#include <string>
#include <vector>

#include "render/PixelImage.h"

namespace Render {

// The pixel-art textures every world can use without any art files: blocks (grass, stone,
// planks, ores...), the humanoid skins and the armour plate. Made by code, the same every run.
class BuiltinTextures {
public:
    // False when no built-in texture has that name.
    static bool Make(const std::string& name, PixelImage& out);
    static const std::vector<std::string>& Names();
};

}  // namespace Render
