#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace App {

// What the command line asked for. Both front ends (window and headless) read the same options.
struct AppOptions {
    bool headless = false;
    std::filesystem::path dataDir;    // empty: the user's data folder
    std::filesystem::path assetsDir;  // empty: the build's assets
    std::uint32_t seed = 0;
    std::optional<double> seconds;      // headless run length
    std::optional<int> frames;          // headless run length, or frames to render for a screenshot
    std::filesystem::path script;       // headless input script
    std::optional<bool> admin;          // overrides the admin build switch
    std::optional<bool> unlimitedGold;  // overrides the unlimited gold switch
    bool report = false;                // headless: print what happened as JSON
    std::filesystem::path screenshot;   // window: render offscreen and write a PNG
    std::string scene;                  // start a named scene instead of the game (the demo, for example)
    int width = 720;
    int height = 1280;
};

// Parses argv; on a bad argument returns nullopt and sets `error`.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string UsageText();

}  // namespace App
