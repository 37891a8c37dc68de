#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace App {

class GameApp;

// What a replay is compared by, once a game second: every object's position in every open scene, the
// inventory's counts, the coins, and every saved value. Two runs of one build with the same seed and
// the same inputs must print the same hashes; the first second that differs is where they parted.
struct StateSample {
    uint64_t hash = 0;
    // "Scene:Path/To/Object x y z" for every object, in tree order: what a diverging replay is read by.
    std::vector<std::string> objects;
};

// keepObjects: also fill StateSample::objects (slower; only when a divergence must be named).
StateSample SampleState(GameApp& app, bool keepObjects);

// One line of a hash file: "t=<seconds> hash=<16 hex digits>".
std::string HashLine(int64_t second, uint64_t hash);
// The hashes of a hash file by second; lines that are not hash lines (a run's other output) are skipped.
std::vector<std::pair<int64_t, uint64_t>> ParseHashLines(const std::string& text);

}  // namespace App
