#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Ref.h"
#include "engine/events/Disposable.h"

namespace Game::Scripts::Character {
class CharacterController;
}

namespace App {

class GameApp;

// What the balance report is made of, watched while the bot plays: when each tutorial step ended, when
// each building was completed, when the player fell, and the coins and every resource every ten
// seconds, per level. It only reads what a player sees (the HUD's counts, the health bar, the saved
// progress shown on the level) and never changes the game.
class BalanceLog {
public:
    static constexpr double kSampleSeconds = 10;

    // Once a frame, after the tick.
    void Watch(GameApp& app, int64_t frame, int framesPerSecond);
    // {"levels": [{"level", "tutorialSteps": [{"step", "endedAt"}], "buildings": [{"name",
    // "completedAt"}], "deaths": [t...], "samples": [{"t", "coins", "<resource>": n...}]}]}
    nlohmann::ordered_json ToJson() const;
    // The chart: time on x; coins (scaled to their own axis) and each resource on y; tutorial steps,
    // buildings and deaths marked along the top. False with a message when the file cannot be written.
    bool Plot(const std::filesystem::path& file, std::string& error) const;

private:
    struct Sample {
        double t;
        int coins;
        std::map<std::string, int> resources;
    };
    struct Level {
        int number;
        std::vector<std::pair<int, double>> steps;
        std::vector<std::pair<std::string, double>> buildings;
        std::vector<double> deaths;
        std::vector<Sample> samples;
    };
    Level& Current(int number);

    std::vector<Level> levels_;
    std::set<std::string> resourceNames_;
    int tutorialState_ = -1;
    std::set<std::string> built_;
    Engine::Ref<Game::Scripts::Character::CharacterController> watched_;
    Engine::CompositeDisposable deathWatch_;
    std::vector<double> falls_;
};

}  // namespace App
