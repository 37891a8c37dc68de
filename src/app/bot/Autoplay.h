#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "app/HeadlessScript.h"
#include "engine/math/Math.h"

namespace Engine {
class GameObject;
class Scene;
}  // namespace Engine

namespace App {

class GameApp;

// A player that needs no person: it looks at what is on screen and in the world (the menu, the
// tutorial's line and arrow, the workbench, the HUD's counts, the props, sites and zombies around)
// and answers with the inputs a person has, one script command at a time: a push of the stick, a
// tap, a drag. It never calls a game rule and never writes the save, so what it plays can be written
// down as a script and played again.
//
// Today it plays the first level's tutorial to its end.
class Autoplay {
public:
    struct Options {
        // Nothing a player would notice changed for this long: give up.
        double stuckSeconds = 90;
    };

    Autoplay(GameApp& app, Options options);

    // This frame's input. False with a message (and the last half minute of decisions) when stuck.
    bool Step(ScriptInput& input, std::string& error);
    // The goal is reached: the tutorial is over.
    bool Done() const;
    // Each command as it starts, so a recorder can write the run down as a script.
    std::function<void(const ScriptCommand&)> onCommand;

    // The decisions of the last `seconds` of game time, oldest first, one a line.
    std::string RecentDecisions(double seconds) const;

private:
    struct Goal;

    ScriptCommand Decide();
    ScriptCommand Wait(float seconds, const std::string& why);
    ScriptCommand Tap(const Engine::GameObject& target, const std::string& why);
    ScriptCommand Drag(const Engine::GameObject& from, const Engine::GameObject& to, const std::string& why);
    // The stick toward a point for a moment.
    ScriptCommand Push(Engine::Vector3 toward, float seconds, const std::string& why);
    ScriptCommand WalkTo(Engine::Vector3 target, float closeEnough, const std::string& why);

    // What the tutorial asks for now, read from its line.
    std::string TutorialLine() const;
    std::optional<ScriptCommand> WorkbenchStep();
    std::optional<ScriptCommand> Gather(const std::string& resource, int wanted);
    std::optional<ScriptCommand> Equip(int toolType);
    std::optional<ScriptCommand> OpenWorkbench(int toolIndex, int woodNeeded);
    std::optional<ScriptCommand> PayInto(const std::string& sitePath);
    std::optional<ScriptCommand> Fight();
    std::optional<ScriptCommand> Recover();
    std::optional<ScriptCommand> CraftMissing(int toolType);
    bool Owns(int toolType) const;
    float PlayerHealth() const;

    int Units(const std::string& resource) const;
    int Coins() const;
    Engine::Vector3 PlayerPosition() const;
    Engine::Scene* Level() const;
    Engine::Scene* Main() const;
    void Note(const std::string& decision);
    // A fingerprint of what a player sees change: the line, the counts, the coins, the step.
    std::string Progress() const;

    GameApp* app_;
    Options options_;
    std::optional<ScriptPlayer> current_;
    int workbenchPhase_ = 0;
    bool workbenchWasOpen_ = false;
    int craftIndex_ = 0;
    bool nudge_ = false;
    bool healing_ = false;
    float settle_ = 0;
    // The site whose front was reached: from there the player walks straight in.
    std::string approached_;
    std::string lastProgress_;
    double lastProgressTime_ = 0;
    struct Decision {
        double time;
        std::string text;
    };
    std::deque<Decision> decisions_;
};

}  // namespace App
