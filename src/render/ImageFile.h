#pragma once

#include <filesystem>
#include <string>

#include "render/PixelImage.h"

namespace Render {

// PNG files in and out.
bool WritePng(const std::filesystem::path& file, const PixelImage& image, std::string& error);
bool ReadPng(const std::filesystem::path& file, PixelImage& image, std::string& error);

}  // namespace Render
