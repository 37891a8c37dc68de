#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "render/Framebuffer.h"
#include "render/PixelImage.h"
#include "render/RenderWindow.h"
#include "render/Renderer.h"

namespace RenderTest {

// One hidden GL ES context per test process, through the offscreen driver.
class GlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        window_ = std::make_unique<Render::RenderWindow>();
        const auto o = Render::RenderWindow::Options::ContextOnly();
        std::string error;
        if (!window_->Open(o, error)) {
            error_ = error;
            window_.reset();
        }
    }
    static void TearDownTestSuite() { window_.reset(); }

    void SetUp() override {
        if (!window_) GTEST_FAIL() << "no GL ES context: " << error_;
    }

    // Renders one frame of `world` at the given size and returns its pixels (rows from the top).
    static Render::PixelImage Draw(Render::Renderer& renderer, Engine::World& world, int width, int height) {
        Render::Framebuffer target;
        std::string error;
        EXPECT_TRUE(target.Create(width, height, error)) << error;
        target.Bind();
        renderer.RenderFrame(world, width, height);
        Render::PixelImage image = Render::Framebuffer::ReadPixels(width, height);
        Render::Framebuffer::BindDefault();
        return image;
    }

    static inline std::unique_ptr<Render::RenderWindow> window_;
    static inline std::string error_;
};

struct Rgb {
    int r, g, b;
};

inline Rgb At(const Render::PixelImage& img, int x, int y) {
    std::uint32_t c = img.Get(x, y);
    return {static_cast<int>(c >> 16), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF)};
}

// The fraction of pixels in a box (image coordinates, rows from the top) that pass `test`.
inline float Fraction(const Render::PixelImage& img, int x0, int y0, int w, int h,
                      const std::function<bool(Rgb)>& test) {
    int hits = 0, total = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
            ++total;
            if (test(At(img, x, y))) ++hits;
        }
    return total ? static_cast<float>(hits) / static_cast<float>(total) : 0.f;
}

inline bool IsSky(Rgb c) {
    return c.b > 170 && c.b > c.r + 25 && c.b >= c.g;
}
inline bool IsGrass(Rgb c) {
    return c.g > 110 && c.g > c.r + 25 && c.g > c.b + 25;
}

}  // namespace RenderTest
