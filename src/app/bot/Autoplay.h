#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <typeindex>
#include <vector>

#include "app/HeadlessScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/math/Math.h"

namespace Engine {
class Component;
class GameObject;
class Scene;
}  // namespace Engine
namespace Game::Scripts::InteractiveObjects {
class BuildingView;
}
namespace Game::Scripts::Character {
class EnemyController;
}
namespace Game::UI {
class UIScreen;
}

namespace App {

class GameApp;

// A player that needs no person: it looks at what is on screen and in the world (the menu, the
// tutorial's line and arrow, the workbenches, the HUD's counts, the props, sites, shops and zombies
// around) and answers with the inputs a person has, one script command at a time: a push of the
// stick, a tap, a drag. It never calls a game rule and never writes the save, so what it plays can be
// written down as a script and played again. It starts from whatever the save holds: a fresh
// install, the middle of a level, a later level.
//
// After the tutorial it builds every site of the level, hires a helper, buys a potion, crafts armour
// and better tools, and walks through the portal, level after level.
class Autoplay {
public:
    struct Options {
        // Nothing a player would notice changed for this long: give up.
        double stuckSeconds = 90;
        // Done once the portal of this many levels has been passed; 0: once the tutorial is over.
        int levels = 1;
    };

    Autoplay(GameApp& app, Options options);

    // This frame's input. False with a message (and the last half minute of decisions) when stuck.
    bool Step(ScriptInput& input, std::string& error);
    // The goal is reached: the portal of the last level asked for is behind the player (or, asked
    // for no level, the tutorial is over).
    bool Done() const;
    // Each command as it starts, so a recorder can write the run down as a script.
    std::function<void(const ScriptCommand&)> onCommand;

    // The decisions of the last `seconds` of game time, oldest first, one a line.
    std::string RecentDecisions(double seconds) const;

private:
    // Wood enough for an axe is never spent: a fall takes every tool, and without an axe and without
    // this much wood no tree can be felled again.
    static constexpr int kWoodReserve = 3;
    using Site = Game::Scripts::InteractiveObjects::BuildingView;
    using Command = std::optional<ScriptCommand>;

    ScriptCommand Decide();
    ScriptCommand Wait(float seconds, const std::string& why);
    ScriptCommand Tap(const Engine::GameObject& target, const std::string& why);
    ScriptCommand Drag(const Engine::GameObject& from, const Engine::GameObject& to, const std::string& why);
    // The stick toward a point for a moment.
    ScriptCommand Push(Engine::Vector3 toward, float seconds, const std::string& why);
    ScriptCommand WalkTo(Engine::Vector3 target, float closeEnough, const std::string& why);

    bool InTutorial() const;
    // ---- the tutorial (Autoplay.cpp) ----
    // What the tutorial asks for now, read from its line.
    std::string TutorialLine() const;
    Command TutorialStep(const std::string& line);
    // The site the tutorial's arrow points at, if it points at one.
    Site* ArrowSite() const;

    // ---- the workbenches (Autoplay.cpp) ----
    Command WorkbenchStep();
    Command ArmorBenchStep();
    // Opens the tool workbench to craft the `toolType` template from `material`.
    Command OpenWorkbench(int toolType, const std::string& material, int units);
    Command CraftMissing(int toolType);
    // A stronger tool of a kind that matters, as soon as its material is held.
    Command Upgrade();
    Command Equip(int toolType);
    bool Owns(int toolType) const;
    // The wooden one's price: what a lost tool costs again.
    int ToolPrice(int toolType) const;
    int ArmourPieces() const;
    // The material index of the strongest owned tool of the type; -1 without one.
    int BestTier(int toolType) const;

    // ---- gathering and fighting (Autoplay.cpp) ----
    Command Gather(const std::string& resource, int wanted);
    // Whether a prop of the resource stands where the player can walk to.
    bool CanMine(const std::string& resource) const;
    bool CanMineNow(const std::string& resource) const;
    Command Fight();
    Command Defend();
    Command Engage(const Game::Scripts::Character::EnemyController& zombie, float distance);
    Command Recover();

    // ---- the rest of a level (AutoplayLevel.cpp) ----
    Command PlayLevel();
    Command PayInto(Site& site);
    Command StepOut();
    // The unfinished site to work on next: the cheapest of the lowest resource the player can pay.
    Site* NextSite(bool& onlyPortalLeft) const;
    bool Reachable(Engine::Vector3 point, float within) const;
    Command EarnCoins(int wanted);
    Command SellSurplus(int worthAtLeast);
    // Units of each resource the open sites still ask for, and a few more for tools and armour.
    std::map<std::string, int> Needs() const;
    // Coins the open sites still ask for.
    int CoinsWanted() const;
    // Walks onto the serving pad of a finished building and acts on the screen it opens.
    Command Visit(Engine::Component& pad, Game::UI::UIScreen* screen, const std::string& what,
                  const std::function<Command(Game::UI::UIScreen&)>& act);
    Command HireHelper();
    int HelpersOf(const std::string& resource) const;
    // What the open offer for a helper of the resource costs; -1 without one.
    int HelperPrice(const std::string& resource) const;
    // The protection the best owned pieces give, and what is left of it on the player now.
    float ArmourOwned() const;
    float ArmourLeft() const;
    // Stands in the healing house while something comes in by itself.
    Command WaitSafely(const std::string& what);
    Command BuyPotion();
    Command CraftArmor();
    Command EnterPortal();
    // A screen the plan has no use for: close it rather than stand behind it.
    Command CloseStrayScreen();
    template <class T>
    T* BuiltPad() const;

    int Units(const std::string& resource) const;
    int Coins() const;
    int LevelIndex() const;
    // A resource's place in the catalogue: its tier.
    int Tier(const std::string& resource) const;
    std::string ResourceAt(int tier) const;
    Engine::Vector3 PlayerPosition() const;
    float PlayerHealth() const;
    Engine::Scene* Level() const;
    Engine::Scene* Main() const;
    void Note(const std::string& decision);
    // Every object of a kind in a scene (the active ones unless asked), from a look taken at most a
    // second ago: a decision asks many times, and the world changes slowly.
    template <class T>
    std::vector<T*> All(Engine::Scene* scene, bool includeInactive = false) const;
    template <class T>
    T* One(Engine::Scene* scene, bool includeInactive = false) const {
        const auto all = All<T>(scene, includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    // A fingerprint of what a player sees change: the line, the counts, the coins, the step, the sites.
    std::string Progress() const;

    GameApp* app_;
    Options options_;
    std::optional<ScriptPlayer> current_;
    int workbenchPhase_ = 0;
    bool workbenchWasOpen_ = false;
    int craftType_ = 0;
    std::string craftMaterial_;
    int armorPhase_ = 0;
    bool armorWasOpen_ = false;
    int armorSlot_ = 0;
    std::string armorMaterial_;
    bool nudge_ = false;
    // A zombie in reach whose bar has not moved for a while is not in front of the swing.
    int swingsWithoutHarm_ = 0;
    float lastZombieHealth_ = 0;
    bool healing_ = false;
    float settle_ = 0;
    // The site whose front was reached: from there the player walks straight in.
    const Engine::GameObject* approached_ = nullptr;
    // Per level: what the bot did once (a restart may do it again, which costs a few coins only).
    int plannedLevel_ = -1;
    bool potionBought_ = false;
    // The screen the current errand is for; any other one is closed.
    const Game::UI::UIScreen* wanted_ = nullptr;
    // What a look at a scene found of one kind; gone ones drop out by themselves, and a new look is
    // taken every little while for what came since.
    struct Sighting {
        bool looked = false;
        double at = 0;
        std::string sceneName;
        std::vector<Engine::Ref<Engine::Component>> things;
    };
    static constexpr double kLookAgainSeconds = 1;
    double Now() const;
    mutable std::map<std::tuple<std::type_index, const Engine::Scene*>, Sighting> seen_;
    mutable std::map<std::string, bool> mineable_;
    std::string lastProgress_;
    double lastProgressTime_ = 0;
    struct Decision {
        double time;
        std::string text;
    };
    std::deque<Decision> decisions_;
};

template <class T>
std::vector<T*> Autoplay::All(Engine::Scene* scene, bool includeInactive) const {
    std::vector<T*> out;
    if (!scene) return out;
    Sighting& seen = seen_[std::make_tuple(std::type_index(typeid(T)), static_cast<const Engine::Scene*>(scene))];
    const double now = Now();
    if (!seen.looked || seen.sceneName != scene->name() || now - seen.at >= kLookAgainSeconds) {
        seen.things.clear();
        for (T* t : scene->template FindObjectsOfType<T>(true)) seen.things.emplace_back(static_cast<Engine::Component*>(t));
        seen.looked = true;
        seen.at = now;
        seen.sceneName = scene->name();
    }
    out.reserve(seen.things.size());
    for (const auto& thing : seen.things)
        if (Engine::Component* c = thing.Get(); c && (includeInactive || c->gameObject().activeInHierarchy()))
            out.push_back(dynamic_cast<T*>(c));
    return out;
}

}  // namespace App
