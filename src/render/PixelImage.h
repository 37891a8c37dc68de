#pragma once

#include <cstdint>
#include <vector>

namespace Render {

// An RGBA image, rows from the top, 8 bits a channel.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    PixelImage() = default;
    PixelImage(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w * h * 4), 0) {}

    bool empty() const { return width <= 0 || height <= 0; }
    // 0xRRGGBB with full alpha, or an explicit alpha.
    void Set(int x, int y, std::uint32_t rgb, std::uint8_t alpha = 255);
    void Fill(int x, int y, int w, int h, std::uint32_t rgb, std::uint8_t alpha = 255);
    std::uint32_t Get(int x, int y) const;  // 0xRRGGBB
    std::uint8_t Alpha(int x, int y) const;
};

}  // namespace Render
