/*
 * Reads and writes single pixels in a row-by-row RGBA buffer, treating anything outside the image
 * as absent.
 */
#include "render/PixelImage.h"

namespace Render {

// Pixels outside are skipped, so Fill can hang over the edges. With width 4, pixel (1, 2) starts
// at byte (2 * 4 + 1) * 4 = 36.
void PixelImage::Set(int x, int y, std::uint32_t rgb, std::uint8_t alpha) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    auto* p = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
    p[0] = static_cast<std::uint8_t>(rgb >> 16);
    p[1] = static_cast<std::uint8_t>(rgb >> 8);
    p[2] = static_cast<std::uint8_t>(rgb);
    p[3] = alpha;
}

void PixelImage::Fill(int x, int y, int w, int h, std::uint32_t rgb, std::uint8_t alpha) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) Set(i, j, rgb, alpha);
}

// Outside the image the result is 0, the same as a black pixel.
std::uint32_t PixelImage::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const auto* p = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
    return (static_cast<std::uint32_t>(p[0]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[2];
}

std::uint8_t PixelImage::Alpha(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return rgba[static_cast<std::size_t>((y * width + x) * 4 + 3)];
}

}  // namespace Render
