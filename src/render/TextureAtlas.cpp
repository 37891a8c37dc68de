/*
 * Packs named images into one GL texture and hands out where each one landed. Get answers from
 * rects_ first, then tries the sprite source, then the built-in textures, and passes what it finds
 * to Add, which reserves space through Place and uploads a padded block. Names that yield no image
 * or do not fit are stored with white_ as their rect, so Init has to run first to create the
 * texture and set that rect.
 */
#include "render/TextureAtlas.h"

#include <vector>

#include "engine/core/Log.h"
#include "render/BuiltinTextures.h"

namespace Render {

TextureAtlas::~TextureAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
}

bool TextureAtlas::Init(std::string& error) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kSize, kSize);
    // glTexStorage2D leaves the texels undefined, so they are zeroed here: 1024 * 1024 * 4 bytes,
    // or 4 MiB.
    std::vector<std::uint8_t> clear(static_cast<std::size_t>(kSize * kSize * 4), 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
    // Pixel art: hard pixels at every distance (fog softens the far ones), and no mip levels,
    // whose sampling would seam the tiled faces and cost a level choice per pixel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    PixelImage white;
    BuiltinTextures::Make("White", white);
    white_ = Add("White", white);
    if (std::string e = GlError(); !e.empty()) {
        error = "texture atlas: " + e;
        return false;
    }
    return true;
}

// Shelf packing: blocks go left to right, and a shelf grows as tall as its tallest block. With
// shelfX_ at 1008, a block 24 wide would end at 1032, past 1024, so it opens a new shelf.
bool TextureAtlas::Place(int w, int h, int& x, int& y) {
    if (shelfX_ + w > kSize) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h > kSize || w > kSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

const AtlasRect& TextureAtlas::Add(const std::string& name, const PixelImage& image) {
    const int pw = image.width + 2 * kPad, ph = image.height + 2 * kPad;
    int x = 0, y = 0;
    if (image.empty() || !Place(pw, ph, x, y)) {
        Engine::Log::Warning("texture \"" + name + "\" does not fit the atlas; drawn plain");
        return rects_[name] = white_;
    }
    // The padded block: content in the middle, wrapped copies of its edges around it.
    std::vector<std::uint8_t> block(static_cast<std::size_t>(pw * ph * 4));
    for (int j = 0; j < ph; ++j)
        for (int i = 0; i < pw; ++i) {
            // Adding the width lifts negative remainders: with width 16 and kPad 4, i = 0 gives -4
            // and then 12, so the left padding repeats columns 12 to 15.
            int sx = ((i - kPad) % image.width + image.width) % image.width;
            int sy = ((j - kPad) % image.height + image.height) % image.height;
            const auto* src = &image.rgba[static_cast<std::size_t>((sy * image.width + sx) * 4)];
            std::copy(src, src + 4, &block[static_cast<std::size_t>((j * pw + i) * 4)]);
        }
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, pw, ph, GL_RGBA, GL_UNSIGNED_BYTE, block.data());
    const float s = 1.f / kSize;
    // For a 16-pixel-wide image whose block starts at x = 0, u0 is 4/1024 and du is 16/1024.
    AtlasRect r{(x + kPad) * s, (y + kPad) * s, image.width * s, image.height * s, image.width, image.height};
    for (std::size_t i = 3; i < image.rgba.size() && !r.hasAlpha; i += 4) r.hasAlpha = image.rgba[i] < 128;
    return rects_[name] = r;
}

// The returned reference survives later additions, since unordered_map does not move its elements,
// but adding the same name again changes the rect behind it.
const AtlasRect& TextureAtlas::Get(const std::string& name) {
    if (name.empty()) return white_;
    auto it = rects_.find(name);
    if (it != rects_.end()) return it->second;
    PixelImage image;
    if ((source_ && source_(name, image) && !image.empty()) || BuiltinTextures::Make(name, image))
        return Add(name, image);
    if (missing_.insert(name).second)
        Engine::Log::Warning("no texture or sprite named \"" + name + "\"; drawn plain");
    return rects_[name] = white_;
}

}  // namespace Render
