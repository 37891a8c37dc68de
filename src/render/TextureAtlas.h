#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "render/Gl.h"
#include "render/PixelImage.h"

namespace Render {

// Where a texture sits in the atlas, in texture coordinates (its content, without padding).
struct AtlasRect {
    float u0 = 0, v0 = 0, du = 0, dv = 0;
    int width = 0, height = 0;  // in pixels
    bool hasAlpha = false;      // some texels are see-through
};

// One texture holding every pixel-art image the world and the UI use, so a whole scene draws
// with a single texture bound. Images come from the sprite source (authored art) or the
// built-in textures, by name, the first time they are asked for. Each image is padded with a
// wrapped copy of its edges so tiled sampling never bleeds into a neighbour.
class TextureAtlas {
public:
    using Source = std::function<bool(const std::string& name, PixelImage& out)>;

    static constexpr int kSize = 1024;
    static constexpr int kPad = 4;

    TextureAtlas() = default;
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    bool Init(std::string& error);
    void SetSpriteSource(Source source) { source_ = std::move(source); }

    // The rect of a named image, loading it on first use. An unknown name warns once and
    // reads as plain white, so the colour still shows.
    const AtlasRect& Get(const std::string& name);
    const AtlasRect& white() const { return white_; }
    bool Has(const std::string& name) const { return rects_.count(name) != 0; }
    // Adds (or replaces) an image under a name.
    const AtlasRect& Add(const std::string& name, const PixelImage& image);

    GLuint texture() const { return texture_; }

private:
    bool Place(int w, int h, int& x, int& y);

    GLuint texture_ = 0;
    Source source_;
    std::unordered_map<std::string, AtlasRect> rects_;
    std::unordered_set<std::string> missing_;
    AtlasRect white_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

}  // namespace Render
