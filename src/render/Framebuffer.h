#pragma once

#include <string>

#include "render/Gl.h"
#include "render/PixelImage.h"

namespace Render {

// An offscreen colour + depth target: screenshots and tests draw here at an exact size,
// whatever the window is.
class Framebuffer {
public:
    Framebuffer() = default;
    ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    // `sampled`: the colour goes to a texture that can be drawn from (a camera view in the UI).
    bool Create(int width, int height, std::string& error, bool sampled = false);
    void Bind() const;
    static void BindDefault();
    int width() const { return width_; }
    int height() const { return height_; }
    // The colour texture of a sampled target; 0 otherwise.
    GLuint colorTexture() const { return texture_; }
    // The pixels of the bound framebuffer, rows from the top.
    static PixelImage ReadPixels(int width, int height);

private:
    void Release();

    GLuint fbo_ = 0, color_ = 0, depth_ = 0, texture_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace Render
