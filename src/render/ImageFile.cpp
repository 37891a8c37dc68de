/*
 * Moves a PixelImage to and from disk through the stb libraries, with a message in `error` on
 * failure.
 */
#include "render/ImageFile.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace Render {

bool WritePng(const std::filesystem::path& file, const PixelImage& image, std::string& error) {
    if (image.empty()) {
        error = "nothing to write";
        return false;
    }
    if (file.has_parent_path()) {
        std::error_code ec;
        // With `ec` this does not throw; if the folder still does not exist, the write below fails
        // and reports it.
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4)) {
        error = "could not write " + file.string();
        return false;
    }
    return true;
}

bool ReadPng(const std::filesystem::path& file, PixelImage& image, std::string& error) {
    int w = 0, h = 0, n = 0;
    // The final 4 asks for RGBA whatever the file holds, so the buffer is w * h * 4 bytes and
    // matches the copy below; `n` goes unused.
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    if (!data) {
        error = "could not read " + file.string() + ": " + stbi_failure_reason();
        return false;
    }
    image = PixelImage(w, h);
    std::memcpy(image.rgba.data(), data, image.rgba.size());
    stbi_image_free(data);
    return true;
}

}  // namespace Render
