#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace App {

// Writes mono samples in [-1, 1] as a 16-bit PCM WAV file. False with a message.
bool WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int sampleRate,
              std::string& error);

}  // namespace App
