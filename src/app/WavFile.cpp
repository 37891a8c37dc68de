/*
 * Works out the whole header from the sample count before writing any sample, so nothing has to be
 * patched afterwards.
 */
#include "app/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace App {
namespace {

// Writes the lowest byte first on any host: 36 in four bytes becomes 24 00 00 00 in hex.
void Put(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

bool WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int sampleRate,
              std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    const std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The 44-byte header less its first 8 bytes, plus the data: 3 samples make 6 data bytes and 42
    // here.
    Put(out, 36 + data, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);                                       // format chunk size
    Put(out, 1, 2);                                        // PCM
    Put(out, 1, 2);                                        // mono
    Put(out, static_cast<std::uint32_t>(sampleRate), 4);  // samples a second
    Put(out, static_cast<std::uint32_t>(sampleRate) * 2, 4);
    Put(out, 2, 2);   // bytes a frame
    Put(out, 16, 2);  // bits a sample
    out.write("data", 4);
    Put(out, data, 4);
    for (float s : samples) {
        // Clamping first keeps loud samples from wrapping; 0.5 becomes 16384 and -1 becomes
        // -32767.
        const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.f, 1.f) * 32767.f));
        Put(out, static_cast<std::uint16_t>(v), 2);
    }
    // Flushing before the check brings out write errors for bytes still buffered.
    out.flush();
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace App
