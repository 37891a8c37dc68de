#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

// What every fuzz target shares: the game's assets folder and a quiet log (a warning per input would
// drown the fuzzer's own output and slow it down).
namespace Fuzz {

inline std::filesystem::path AssetsDir() {
    if (const char* env = std::getenv("BLOCKSTEAD_ASSETS"); env && *env) return env;
    return BLOCKSTEAD_ASSETS_DIR;
}

inline void QuietLog() {
    if (std::getenv("BLOCKSTEAD_FUZZ_LOG")) return;
    Engine::Log::SetSink([](Engine::LogLevel, std::string_view) {});
}

inline std::string_view Text(const uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace Fuzz
