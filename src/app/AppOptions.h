#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace App {

// Exit codes of the program.
constexpr int kExitOk = 0;
// Something the run needed failed: a scene did not load, no display, a file could not be written.
constexpr int kExitFailed = 1;
// The command line or the script is wrong: nothing was played.
constexpr int kExitUsage = 2;
// --kill-after ended the run as a SIGKILL would (the shell's 128 + 9).
constexpr int kExitKilled = 137;

// The longest run --seconds asks for: a year of game time (about 1.9e9 frames at the fixed step).
inline constexpr double kMaxRunSeconds = 365.0 * 24 * 3600;

// The saved key --save-counter adds one to every frame: a value that must never go back after a crash.
inline constexpr const char* kSaveCounterKey = "Debug.SavedFrames";

// What the command line asked for. Every mode (window, screenshot, headless) reads the same options.
struct AppOptions {
    bool headless = false;
    bool help = false;                // print the options and stop
    std::filesystem::path dataDir;    // empty: the user's data folder (the window) or a scratch one
    std::filesystem::path assetsDir;  // empty: the build's assets
    std::uint32_t seed = 0;
    std::optional<double> seconds;      // run length in game seconds, any mode
    std::optional<int> frames;          // run length in frames, any mode
    std::filesystem::path script;       // timed inputs, any mode
    bool autoplay = false;              // headless: the bot plays from what is on screen
    double stuckSeconds = 90;           // the bot gives up after this long without progress
    std::filesystem::path record;       // write the inputs (the bot's, or a person's in the window) as a script
    std::optional<double> quitAfter;    // leave the game as a player does after this much game time
    std::optional<double> killAfter;    // headless: die on the spot after this much game time, saving nothing
    std::filesystem::path commitLog;    // before each save commit, one line of what the player holds
    int levels = 1;                     // the bot is done past this many levels' portals
    std::filesystem::path plot;         // --autoplay: draw the balance report's chart as a PNG
    bool hashes = false;                // headless: print "t=S hash=H" once a game second (--replay)
    std::filesystem::path expectHashes; // headless: stop at the first second whose hash differs from FILE
    std::optional<int64_t> dumpStateAt; // headless: print every object's position at this game second
    std::optional<bool> admin;          // overrides the admin build switch
    std::optional<bool> unlimitedGold;  // overrides the unlimited gold switch
    bool report = false;                // print what happened as JSON at the end
    bool listUi = false;                // print the paths of the UI objects on screen at the end
    bool saveCounter = false;           // count frames in the save (kSaveCounterKey), for crash tests
    std::filesystem::path screenshot;   // render offscreen and write a PNG at the end
    std::filesystem::path audioDump;    // headless or screenshot: write what the mixer plays as a WAV
    std::string scene;                  // start a named scene instead of the game (the demo, for example)
    int width = 720;
    int height = 1280;
};

// Parses argv; on a bad argument returns nullopt and sets `error`.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error);
// Every option with one line of meaning.
std::string UsageText();

}  // namespace App
