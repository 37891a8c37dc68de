/*
 * Plays the game by turning what is on screen and in the world into one script command at a time.
 * Step runs every frame and asks Decide for a new command once the last has run out; Decide tries
 * its steps in order of priority. A step returns an optional command, and an empty one means it
 * has nothing to do, so the caller moves on to its next choice. Work that spans several commands,
 * such as a craft, a healing or a fight, is remembered in member fields between decisions. Walks
 * are planned afresh at each decision, from wherever the player then stands.
 */
#include "app/bot/Autoplay.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "app/GameApp.h"
#include "app/bot/BotSight.h"
#include "characters/CharacterController.h"
#include "characters/PlayerController.h"
#include "crafting/DraggableCell.h"
#include "crafting/UIToolCraftScreen.h"
#include "crafting/WorkbenchCell.h"
#include "data/IInventoryController.h"
#include "data/IPlayerDataController.h"
#include "data/InventoryConfig.h"
#include "data/Tool.h"
#include "enemies/EnemyController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "crafting/UIArmorCraftScreen.h"
#include "data/Armor.h"
#include "ui/Arrow.h"
#include "ui/ToolPanel.h"
#include "world/HealBuildingView.h"
#include "ui/UIHUD.h"
#include "ui/UIMenuScreen.h"
#include "world/BuildingView.h"
#include "world/ResourcePropsElement.h"

namespace App {
namespace {

using Game::Scripts::Craft::ToolType;
using Bot::Flat;
using Bot::FramesOf;
using Bot::kFps;
using Bot::Shown;

using Bot::kSiteReach;
using Bot::kStride;
// A prop is mined from this close.
constexpr float kMiningReach = 1.4f;
// The walkable ground stops this far from a prop's middle at most (its trunk or boulder and the
// player's own width).
constexpr float kPropReach = 2.6f;
// Note drops the oldest decision past this count, so a long run keeps a bounded log and
// RecentDecisions can look back no further than that.
constexpr std::size_t kMaxDecisions = 4096;
// Farther than this from the healing house, a site being paid into is not left to heal.
constexpr float kFarFromHealing = 60.f;
// A zombie this close is upon the player.
constexpr float kDefendReach = 3.f;

}  // namespace

// Only the address of the app is kept, so the app must outlive this object.
Autoplay::Autoplay(GameApp& app, Options options) : app_(&app), options_(options) {}

// Game time, not wall time: All() ages its sightings by it, and the stuck timer and the log read
// the same world clock.
double Autoplay::Now() const {
    return app_->world().time();
}

// Progress runs before Decide has checked that this scene is there, so Units, Coins and
// ArmourPieces test for null themselves. The workbench and tool steps use the result directly and
// rely on Decide's check.
Engine::Scene* Autoplay::Main() const {
    return app_->world().GetSceneByName("main");
}

// The first scene, in world order, that is not named "main" counts as the level; null while there
// is none, which Decide answers with a wait.
Engine::Scene* Autoplay::Level() const {
    Engine::World& world = app_->world();
    for (int i = 0; i < world.sceneCount(); ++i)
        if (Engine::Scene* s = world.GetSceneAt(i); s->name() != "main") return s;
    return nullptr;
}

// A missing TutorialState reads as step 1, so a fresh save does not count as done.
bool Autoplay::Done() const {
    // The level counter moves on as the portal is passed, the step counter as the tutorial goes;
    // reading them changes nothing.
    if (options_.levels == 0) return LevelIndex() > 0 || app_->prefs().GetInt("TutorialState", 1) >= 10;
    // The index is the save's, not a count of portals passed in this run: with levels = 2, a save
    // that starts at index 1 has one portal to go.
    return LevelIndex() >= options_.levels;
}

// Returns false either when the running command fails or when nothing has changed for too long;
// `error` then holds the message. A new decision is made only between commands, so the stuck check
// also happens only there.
bool Autoplay::Step(ScriptInput& input, std::string& error) {
    if (!current_ || current_->Done()) {
        // The finished command lets go of the stick, as a script's next line would find it.
        if (current_ && !current_->Step(input, error)) return false;
        // CanMine's answers depend on where the player stands, so they are kept for a single
        // decision only.
        mineable_.clear();
        const std::string progress = Progress();
        // lastProgress_ starts empty and a fingerprint always contains separators, so the first
        // decision takes this branch and starts the clock.
        if (progress != lastProgress_) {
            lastProgress_ = progress;
            lastProgressTime_ = app_->world().time();
        } else if (app_->world().time() - lastProgressTime_ > options_.stuckSeconds) {
            char head[160];
            std::snprintf(head, sizeof head, "autoplay: stuck for %.0f s at \"%s\"; its last decisions:\n",
                          options_.stuckSeconds, TutorialLine().c_str());
            // With the trace variable set to any value the window is wide enough for the whole
            // kept log; otherwise it covers the last 30 seconds.
            error = head + RecentDecisions(std::getenv("BLOCKSTEAD_BOT_TRACE") ? 1e9 : 30);
            return false;
        }
        ScriptCommand command = Decide();
        // Played as its script line reads back, so a replay of the recording is this run, bit for bit.
        std::string ignored;
        // If the text does not read back as exactly one command, the command is played as it was
        // decided.
        if (auto read = ParseScript(FormatScriptCommand(command, kFps), kFps, ignored); read && read->size() == 1)
            command = read->front();
        // Called after the round trip through text, so a recorder gets the very command that is
        // played.
        if (onCommand) onCommand(command);
        // The new player gets its first Step below in this same frame, so no frame passes without
        // input between two commands.
        current_.emplace(std::vector<ScriptCommand>{command});
    }
    return current_->Step(input, error);
}

// The result is only compared for equality: any change, up or down, restarts the stuck clock. The
// player's position is left out, so wandering about without effect counts as standing still. The
// bars keep neighbouring numbers apart, as 1|23 and 12|3 would otherwise look alike.
std::string Autoplay::Progress() const {
    std::string p = TutorialLine() + "|" + std::to_string(Coins()) + "|" +
                    std::to_string(app_->prefs().GetInt("TutorialState", 1));
    for (const char* r : {"Wood", "Rock", "Iron", "Gold", "Diamond", "Netherite"}) p += "|" + std::to_string(Units(r));
    // The zombies' bars going down count too: a long fight is no standstill.
    float health = 0;
    if (Engine::Scene* level = Level())
        for (const auto* enemy : All<Game::Scripts::Character::EnemyController>(level))
            if (const auto* c = enemy->character.Get()) health += c->characterData.CurrentHp + c->characterData.CurrentArmor;
    int done = 0;
    if (Engine::Scene* level = Level())
        for (const Site* site : All<Site>(level)) done += site->isDone ? 1 : 0;
    // The health sum is cut to a whole number, so a drop from 40.9 to 40.2 does not show as
    // progress, while one from 40.2 to 39.9 does.
    return p + "|" + std::to_string(static_cast<int>(health)) + "|" + std::to_string(done) + "|" +
           std::to_string(LevelIndex()) + "|" + std::to_string(ArmourPieces());
}

// Stamps the decision with game time and keeps it for the stuck report. The environment is read
// once per process, at the first call.
void Autoplay::Note(const std::string& decision) {
    // BLOCKSTEAD_BOT_TRACE=live: every decision as it is made, for following a long run.
    static const bool live = [] {
        const char* trace = std::getenv("BLOCKSTEAD_BOT_TRACE");
        return trace && std::string(trace) == "live";
    }();
    if (live) std::fprintf(stderr, "  %8.2f s  %s\n", app_->world().time(), decision.c_str());
    decisions_.push_back({app_->world().time(), decision});
    if (decisions_.size() > kMaxDecisions) decisions_.pop_front();
}

// A decision made exactly at the edge is kept: at 100 s with a window of 30, one from 70.0 s is
// listed and one from 69.9 s is not.
std::string Autoplay::RecentDecisions(double seconds) const {
    std::string out;
    const double since = app_->world().time() - seconds;
    for (const Decision& d : decisions_) {
        if (d.time < since) continue;
        // Holds the time stamp alone; the decision text is appended as a string, so its length
        // does not matter here.
        char line[64];
        std::snprintf(line, sizeof line, "  %8.2f s  ", d.time);
        out += line + d.text + "\n";
    }
    return out;
}

// ---- what the player sees ----

std::string Autoplay::TutorialLine() const {
    // Gives an empty string when the level, the line object or its text component is absent, so
    // callers need no null test.
    Engine::Scene* level = Level();
    Engine::GameObject* line = level ? level->Find("Level/Tutorial/Canvas/Line") : nullptr;
    const Engine::Text* text = line ? line->GetComponent<Engine::Text>() : nullptr;
    return text ? text->text() : std::string();
}

// Returns 0 while the main scene or its services are not up, so a zero can mean "not known yet" as
// well as "none held". The name is first turned into the config's resource, which is what the
// inventory counts by.
int Autoplay::Units(const std::string& resource) const {
    Engine::Scene* main = Main();
    if (!main || !main->container()) return 0;
    auto* inventory = main->container()->Resolve<Game::Scripts::IInventoryController>();
    auto* config = main->container()->Resolve<const Game::Configs::InventoryConfig>();
    if (!inventory || !config) return 0;
    return inventory->Items().CountOf(config->ResourceByName(resource));
}

// As with Units, 0 also stands for a main scene or data service that is not there.
int Autoplay::Coins() const {
    Engine::Scene* main = Main();
    auto* data = main && main->container() ? main->container()->Resolve<Game::Infrastructure::IPlayerDataController>()
                                           : nullptr;
    return data ? data->Money() : 0;
}

// Without a player this is the origin, and distances are then measured from there.
Engine::Vector3 Autoplay::PlayerPosition() const {
    Engine::Scene* level = Level();
    auto* player = level ? One<Game::Scripts::Character::PlayerController>(level) : nullptr;
    return player ? player->transform().position() : Engine::Vector3{};
}

// ---- commands ----

ScriptCommand Autoplay::Wait(float seconds, const std::string& why) {
    // The cut to four characters is for the log alone: 0.5 prints as "0.50". The length played
    // comes from FramesOf.
    Note("wait " + std::to_string(seconds).substr(0, 4) + " s: " + why);
    ScriptCommand c;
    c.kind = ScriptCommand::Kind::Wait;
    c.frames = FramesOf(seconds);
    return c;
}

// The target is stored as its path, not as a pointer, so the command can be written out as script
// text and found again on replay.
ScriptCommand Autoplay::Tap(const Engine::GameObject& target, const std::string& why) {
    Note("tap " + target.Path() + ": " + why);
    ScriptCommand c;
    c.kind = ScriptCommand::Kind::Tap;
    c.path = target.Path();
    c.frames = ScriptPlayer::kTapFrames;
    return c;
}

// The frame count is worked out from the command itself, so it is set last, once the kind and both
// paths are in.
ScriptCommand Autoplay::Drag(const Engine::GameObject& from, const Engine::GameObject& to, const std::string& why) {
    Note("drag " + from.Path() + " -> " + to.Path() + ": " + why);
    ScriptCommand c;
    c.kind = ScriptCommand::Kind::Drag;
    c.path = from.Path();
    c.toPath = to.Path();
    c.frames = ScriptPlayer::FramesOf(c);
    return c;
}

// Gives one stride toward the target, not the whole walk; the next decision plans again from the
// new position. Within closeEnough it returns a half-second wait instead, so a caller that wants
// to act on arrival must test the distance itself.
ScriptCommand Autoplay::WalkTo(Engine::Vector3 target, float closeEnough, const std::string& why) {
    const Engine::Vector3 here = PlayerPosition();
    if (Flat(here, target) <= closeEnough) return Wait(0.5f, "at " + why);
    // Round the trees and houses the way the level's walkers go.
    Engine::Vector3 next = target;
    Engine::NavPath path;
    auto& nav = app_->world().Module<Engine::NavMeshWorld>();
    if (nav.HasMesh() && nav.CalculatePath(here, target, path)) {
        // Steers for the first corner more than 0.35 m away, because a nearer one, such as the
        // path's own start, gives no useful direction. With corners 0, 0.2 and 3 m off, the third
        // is taken. Without a mesh or a path the stick points straight at the target.
        for (const Engine::Vector3& corner : path.corners)
            if (Flat(corner, here) > 0.35f) {
                next = corner;
                break;
            }
        // Where the walkable ground ends short of the goal (a site over an old house), lean on in.
        if (!path.corners.empty() && Flat(path.corners.back(), here) <= 0.6f) next = target;
    }
    char line[96];
    std::snprintf(line, sizeof line, "toward %s, %.1f m away", why.c_str(), Flat(here, target));
    return Push(next, kStride, line);
}

// Only the direction of `toward` counts, not how far off it is; `seconds` sets how long the stick
// is held. World x and z become stick x and y: from (1, 1) toward (4, 5) the offset is (3, 4), its
// length 5 and the stick (0.6, 0.8).
ScriptCommand Autoplay::Push(Engine::Vector3 toward, float seconds, const std::string& why) {
    const Engine::Vector3 here = PlayerPosition();
    const float dx = toward.x - here.x, dz = toward.z - here.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    ScriptCommand c;
    c.kind = ScriptCommand::Kind::Joystick;
    // On the same spot there is no direction to normalise, and dividing by the length would fail,
    // so the stick goes straight up.
    c.direction = length > 1e-4f ? Engine::Vector2{dx / length, dz / length} : Engine::Vector2{0, 1};
    // Rounded as a script writes it, so that the script reads back the same stick.
    c.direction = {std::round(c.direction.x * 1000) / 1000, std::round(c.direction.y * 1000) / 1000};
    c.frames = FramesOf(seconds);
    char line[64];
    std::snprintf(line, sizeof line, "stick (%.2f, %.2f) ", c.direction.x, c.direction.y);
    Note(line + why);
    return c;
}

// ---- decisions ----

bool Autoplay::InTutorial() const {
    // Both tests are needed: the step counter alone would not tell the first level from later
    // ones. Step 10 is the first that counts as past the tutorial, as in Done.
    return LevelIndex() == 0 && app_->prefs().GetInt("TutorialState", 1) < 10;
}

// The order is the priority: loading, a pause that an earlier command asked for, the menu, an open
// bench, and only then the tutorial or the level plan. It always yields a command, a half-second
// wait if no step has one, so Step has something to play.
ScriptCommand Autoplay::Decide() {
    Engine::Scene* main = Main();
    if (!main || !Level()) return Wait(0.5f, "the level is loading");
    // Set by the command before, when a screen needs time to react. It is cleared here so that the
    // pause is taken once, ahead of any look at the screens.
    if (settle_ > 0) {
        const float seconds = settle_;
        settle_ = 0;
        return Wait(seconds, "let the screen come up");
    }
    // The search includes inactive objects, so finding a menu does not mean it is up; Shown
    // decides that, and is asked before startBtn is read.
    if (auto* menu = One<Game::UI::UIMenuScreen>(main, true); Shown(menu) && menu->startBtn)
        return Tap(menu->startBtn->gameObject(), "the menu is up");
    // An open bench gets its next step before any plan is made, or the plan would start another
    // errand with the craft half done.
    if (auto step = WorkbenchStep()) return *step;
    if (auto step = ArmorBenchStep()) return *step;
    // plannedLevel_ starts at -1, so this also runs at the first decision. Each new level index
    // allows one more potion.
    if (plannedLevel_ != LevelIndex()) {
        plannedLevel_ = LevelIndex();
        potionBought_ = false;
    }

    const std::string line = TutorialLine();
    Command next = InTutorial() ? TutorialStep(line) : PlayLevel();
    return next ? *next : Wait(0.5f, "nothing to do for \"" + line + "\"");
}

// Null when there is no arrow, when it points at something that is not a site, or when a finished
// site has no unfinished one within a metre of it. TutorialStep then falls back to NextSite.
Autoplay::Site* Autoplay::ArrowSite() const {
    auto* arrow = One<Game::Scripts::UI::Arrow>(Level(), true);
    Engine::Transform* target = arrow ? arrow->_target.Get() : nullptr;
    Site* site = target ? target->gameObject().GetComponent<Site>() : nullptr;
    if (!site || !site->isDone) return site;
    // A finished house points at its next tier, which stands on the same plot.
    for (Site* other : All<Site>(Level()))
        if (!other->isDone && Flat(other->transform().position(), site->transform().position()) < 1.f) return other;
    return nullptr;
}

// Each line asks for one thing; the buildings it names are the ones its arrow points at.
Autoplay::Command Autoplay::TutorialStep(const std::string& line) {
    // The line is compared letter for letter with the text on screen, so these strings must change
    // together with the game's. An unknown line gives no command and Decide waits.
    const auto wood = ResourceAt(0);
    if (line == "Craft an axe") return OpenWorkbench(static_cast<int>(ToolType::Axe), wood, ToolPrice(static_cast<int>(ToolType::Axe)));
    if (line == "Mine wood to craft pick" || line == "Craft the pick to mine cobblestone")
        return OpenWorkbench(static_cast<int>(ToolType::Pick), wood, ToolPrice(static_cast<int>(ToolType::Pick)));
    // Asking for one more than is held keeps the wish open: with 4 units it wants 5, with 5 it
    // wants 6. Mining goes on until the line changes.
    if (line == "Mine cobblestone") return Gather(ResourceAt(1), Units(ResourceAt(1)) + 1);
    if (line == "Craft sword") return OpenWorkbench(static_cast<int>(ToolType::Sword), wood, ToolPrice(static_cast<int>(ToolType::Sword)));
    if (line == "Kill the enemy") return Fight();
    if (line == "get wood to build" || line == "Build your house" || line == "open new location" ||
        line == "Build the shop" || line == "Upgrage your house") {
        // The first line points at the wood, not at the house it is for: the cheapest site then.
        bool onlyPortal = false;
        // The arrow comes first because it names the exact building. NextSite demands a place for
        // its portal flag, which is not used here.
        if (Site* site = ArrowSite()) return PayInto(*site);
        if (Site* site = NextSite(onlyPortal)) return PayInto(*site);
        return Wait(0.5f, "no site to build for \"" + line + "\"");
    }
    return std::nullopt;
}

// ---- the workbenches ----

int Autoplay::ToolPrice(int toolType) const {
    // Looks up the tool made of the catalogue's first resource, and takes 5 when the config or
    // that tool cannot be found.
    auto* config = Main()->container()->Resolve<const Game::Configs::InventoryConfig>();
    const auto* wooden = config ? config->FindTool(static_cast<ToolType>(toolType), ResourceAt(0)) : nullptr;
    return wooden ? wooden->price.number : 5;
}

// Works the open bench one command per call: phase 0 drags the template, phase 1 the material,
// phase 2 taps craft, and after that the bench is closed. A phase moves on as its command is
// issued. What to craft was left in craftType_ and craftMaterial_ by OpenWorkbench.
Autoplay::Command Autoplay::WorkbenchStep() {
    auto* bench = One<Game::UI::UIToolCraftScreen>(Main(), true);
    const bool open = Shown(bench);
    // Only the change from closed to open restarts the phases; resetting on every call would drag
    // the template forever.
    if (open && !workbenchWasOpen_) workbenchPhase_ = 0;
    workbenchWasOpen_ = open;
    if (!open) return std::nullopt;
    auto* toolSlot = bench->toolCell.Get();
    // Both drags end on the tool slot's parent; without it neither phase can act.
    Engine::GameObject* dropZone = toolSlot ? toolSlot->gameObject().parent() : nullptr;
    switch (workbenchPhase_) {
        case 0:
            for (const auto& c : bench->toolCells)
                if (c.cell && c.tool && static_cast<int>(c.tool->toolType) == craftType_ && dropZone) {
                    ++workbenchPhase_;
                    return Drag(c.cell->gameObject(), *dropZone, "the template onto the workbench");
                }
            break;
        case 1:
            for (const auto& cell : bench->resourceCells)
                if (cell && cell->_resource && cell->_resource->name == craftMaterial_ && dropZone) {
                    ++workbenchPhase_;
                    return Drag(cell->gameObject(), *dropZone, "the " + craftMaterial_ + " onto the workbench");
                }
            break;
        case 2:
            if (bench->craftBtn) {
                ++workbenchPhase_;
                return Tap(bench->craftBtn->gameObject(), "craft");
            }
            break;
        default:
            break;
    }
    // Reached after the craft tap, but also when a phase finds its cell or button missing: the
    // bench is then closed rather than tried again.
    if (bench->closeBtn && bench->closeBtn->gameObject().activeInHierarchy())
        return Tap(bench->closeBtn->gameObject(), "done at the workbench");
    return Wait(0.3f, "the workbench settles");
}

// The forge's bench works as the tool bench does: a slot's template, the material, craft. It is
// open only while the player stands on the forge's pad, so it closes by itself on walking off.
Autoplay::Command Autoplay::ArmorBenchStep() {
    // armorMaterial_ doubles as the order: while it is empty no piece is wanted, and the open
    // screen is left to the steps after this one.
    auto* bench = One<Game::UI::UIArmorCraftScreen>(Main(), true);
    const bool open = Shown(bench);
    if (open && !armorWasOpen_) armorPhase_ = 0;
    // Recorded before the test for an order, so the opening is noticed even when nothing is to be
    // forged.
    armorWasOpen_ = open;
    if (!open || armorMaterial_.empty()) return std::nullopt;
    auto* slot = bench->toolCell.Get();
    Engine::GameObject* dropZone = slot ? slot->gameObject().parent() : nullptr;
    switch (armorPhase_) {
        case 0:
            for (const auto& c : bench->toolCells)
                if (c.cell && c.tool && static_cast<int>(c.tool->armorType) == armorSlot_ && dropZone) {
                    ++armorPhase_;
                    return Drag(c.cell->gameObject(), *dropZone, "the " + c.tool->name + " template onto the forge");
                }
            break;
        case 1:
            for (const auto& cell : bench->resourceCells)
                if (cell && cell->_resource && cell->_resource->name == armorMaterial_ && dropZone) {
                    ++armorPhase_;
                    settle_ = 1.2f;  // the verdict on the material shows before the craft button takes it
                    return Drag(cell->gameObject(), *dropZone, "the " + armorMaterial_ + " onto the forge");
                }
            break;
        case 2:
            if (bench->craftBtn) {
                ++armorPhase_;
                // The order ends with the craft tap; the next call returns empty, and the same
                // piece is not forged twice.
                armorMaterial_.clear();
                return Tap(bench->craftBtn->gameObject(), "forge the piece");
            }
            break;
        default:
            break;
    }
    // A missing cell, slot or button ends here. Dropping the order lets Decide carry on with other
    // work instead of coming back to a bench that cannot serve it.
    armorMaterial_.clear();
    return std::nullopt;
}

// Gathers first if the material is short. Once there is enough it notes what to craft and taps the
// HUD button; the drags themselves follow from WorkbenchStep in later decisions.
Autoplay::Command Autoplay::OpenWorkbench(int toolType, const std::string& material, int units) {
    // The reserve applies only to wood spent on something other than an axe. A pick at 5 wood is
    // gathered for up to 5 + 3 = 8, leaving 3 after the craft; the axe itself may use the last
    // wood.
    const int reserve = toolType == static_cast<int>(ToolType::Axe) || material != ResourceAt(0) ? 0 : kWoodReserve;
    if (Units(material) < units + reserve) return Gather(material, units + reserve);
    auto* hud = One<Game::UI::UIHUD>(Main(), true);
    if (!hud || !hud->inventoryBtn || !hud->inventoryBtn->gameObject().activeInHierarchy())
        return Wait(0.3f, "the workbench button is not up yet");
    craftType_ = toolType;
    craftMaterial_ = material;
    settle_ = 0.6f;  // the workbench fades in before it takes a finger
    return Tap(hud->inventoryBtn->gameObject(), "open the workbench for " + material);
}

bool Autoplay::Owns(int toolType) const {
    return BestTier(toolType) >= 0;
}

// Tools whose price names no resource have no tier and are passed over, so Owns does not count
// them either. Holding tiers 0 and 2 of a kind gives 2.
int Autoplay::BestTier(int toolType) const {
    auto* inventory = Main()->container()->Resolve<Game::Scripts::IInventoryController>();
    int best = -1;
    if (!inventory) return best;
    for (const auto* tool : inventory->AvailableTools())
        if (tool && static_cast<int>(tool->toolType) == toolType && tool->price.resource)
            best = std::max(best, Tier(tool->price.resource->name));
    return best;
}

int Autoplay::ArmourPieces() const {
    Engine::Scene* main = Main();
    auto* inventory = main && main->container() ? main->container()->Resolve<Game::Scripts::IInventoryController>()
                                                : nullptr;
    return inventory ? static_cast<int>(inventory->Armor().size()) : 0;
}

// Empty when the tool is already owned; otherwise a step toward its wooden version.
Autoplay::Command Autoplay::CraftMissing(int toolType) {
    if (Owns(toolType)) return std::nullopt;
    const auto type = static_cast<ToolType>(toolType);
    const int price = ToolPrice(toolType);
    // Wood is felled with an axe, so with too little wood and no axe the axe is made first. The
    // inner call is for the axe itself and skips this branch, so it goes one level deep.
    if (type != ToolType::Axe && Units(ResourceAt(0)) < price && !Owns(static_cast<int>(ToolType::Axe)))
        if (auto axe = CraftMissing(static_cast<int>(ToolType::Axe))) return axe;
    return OpenWorkbench(toolType, ResourceAt(0), price);
}

// Empty both when the right tool is in hand and when the panel shows no button for it; callers
// then go on with what the player holds.
Autoplay::Command Autoplay::Equip(int toolType) {
    auto* inventory = Main()->container()->Resolve<Game::Scripts::IInventoryController>();
    const auto* current = inventory ? inventory->CurrentTool() : nullptr;
    auto* panel = One<ToolPanel>(Main(), true);
    Engine::Button* button = panel ? panel->ButtonOf(static_cast<ToolType>(toolType)) : nullptr;
    // The panel offers the best of each kind; one in hand that is weaker is swapped for it.
    if (current && static_cast<int>(current->toolType) == toolType &&
        (!current->price.resource || Tier(current->price.resource->name) >= BestTier(toolType)))
        return std::nullopt;
    if (!button || !button->gameObject().activeInHierarchy()) return std::nullopt;
    return Tap(button->gameObject(), "take the right tool");
}

// ---- gathering and fighting ----

Autoplay::Command Autoplay::Gather(const std::string& resource, int wanted) {
    // Empty only means that enough is held or that a nested step had nothing to do. Before any
    // walking it sees to health, then to owning the tool, then to having it in hand.
    if (Units(resource) >= wanted) return std::nullopt;
    if (auto heal = Recover()) return heal;
    const int tool = static_cast<int>(resource == ResourceAt(0) ? ToolType::Axe : ToolType::Pick);
    if (!Owns(tool)) {
        // This wait also breaks a circle: CraftMissing would call OpenWorkbench, which would call
        // Gather for the same missing wood again.
        if (resource == ResourceAt(0) && Units(resource) < ToolPrice(static_cast<int>(ToolType::Axe)))
            return Wait(1, "no axe, and too little wood for one");
        return CraftMissing(tool);
    }
    if (auto equip = Equip(tool)) return equip;
    using Game::Scripts::InteractiveObjects::ResourcePropsElement;
    const Engine::Vector3 here = PlayerPosition();
    auto& nav = app_->world().Module<Engine::NavMeshWorld>();
    const ResourcePropsElement* best = nullptr;
    Engine::Vector3 bestSpot;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const ResourcePropsElement* prop : All<ResourcePropsElement>(Level())) {
        if (!prop->_resource || prop->_resource->name != resource || prop->isDead) continue;
        const Engine::Vector3 at = prop->transform().position();
        Engine::Vector3 spot = at;
        float distance = Flat(here, at);
        // Stand where the walkable ground ends beside it; a prop behind a closed gate is out of reach,
        // however near it looks.
        Engine::NavPath path;
        if (nav.HasMesh() && nav.CalculatePath(here, at, path)) {
            // A path may end short of the prop. An end 2.5 m from its middle is within kPropReach,
            // one 3 m away is not, and that prop is passed over.
            if (path.corners.empty() || Flat(path.corners.back(), at) > kPropReach) continue;
            spot = path.corners.back();
            // From here the walking length counts, not the straight line, so a prop just behind a
            // fence loses to a farther one with a shorter way.
            distance = path.Length();
        }
        if (distance < bestDistance) {
            bestDistance = distance;
            best = prop;
            bestSpot = spot;
        }
    }
    if (!best) return Wait(1, "no " + resource + " to mine in reach");
    // No command strikes a prop: the bot stands close and waits while the mining goes on.
    // Decisions alternate between a 0.1 s push toward the prop and a 0.4 s wait.
    if (Flat(here, best->transform().position()) <= kMiningReach) {
        // Face it now and then: the swing only finds what is in front.
        nudge_ = !nudge_;
        if (nudge_) return Push(best->transform().position(), 0.1f, "face " + best->gameObject().name());
        return Wait(0.4f, "mining " + best->gameObject().name() + ", " + std::to_string(static_cast<int>(best->HP)) +
                              " health left");
    }
    return WalkTo(bestSpot, 0.3f, resource);
}

// Remembers the answer, since a path search for every prop is costly and a decision may ask more
// than once. Step clears it before the next decision.
bool Autoplay::CanMine(const std::string& resource) const {
    if (auto it = mineable_.find(resource); it != mineable_.end()) return it->second;
    return mineable_[resource] = CanMineNow(resource);
}

// One prop within reach is enough. Unlike Gather it also counts props that are dead at the moment,
// and without a mesh any prop of the resource will do.
bool Autoplay::CanMineNow(const std::string& resource) const {
    using Game::Scripts::InteractiveObjects::ResourcePropsElement;
    auto& nav = app_->world().Module<Engine::NavMeshWorld>();
    const Engine::Vector3 here = PlayerPosition();
    for (const ResourcePropsElement* prop : All<ResourcePropsElement>(Level())) {
        if (!prop->_resource || prop->_resource->name != resource) continue;
        const Engine::Vector3 at = prop->transform().position();
        Engine::NavPath path;
        if (!nav.HasMesh()) return true;
        if (nav.CalculatePath(here, at, path) && !path.corners.empty() && Flat(path.corners.back(), at) <= kPropReach)
            return true;
    }
    return false;
}

// Zero also stands for a player or character that is not there.
float Autoplay::PlayerHealth() const {
    auto* player = One<Game::Scripts::Character::PlayerController>(Level());
    const auto* body = player ? player->character.Get() : nullptr;
    return body ? body->characterData.CurrentHp : 0;
}

// A fall costs every tool: at half its health, stand in a healing house until whole again.
Autoplay::Command Autoplay::Recover() {
    Engine::Scene* level = Level();
    auto* player = One<Game::Scripts::Character::PlayerController>(level);
    const auto* body = player ? player->character.Get() : nullptr;
    if (!body) return std::nullopt;
    const auto& d = body->characterData;
    // Healing starts at half health but ends only at full, so the bot does not turn back after the
    // first point gained. With 100 at the start, 60 is ignored, 50 sends it off, 60 on the way
    // keeps it going and 100 ends it.
    if (d.CurrentHp >= d.StartHp || (!healing_ && d.CurrentHp > d.StartHp * 0.5f)) {
        healing_ = false;
        return std::nullopt;
    }
    healing_ = true;
    if (auto defend = Defend()) return defend;
    using Game::Scripts::InteractiveObjects::HealBuildingView;
    const HealBuildingView* healer = nullptr;
    float nearest = std::numeric_limits<float>::infinity();
    for (const HealBuildingView* h : All<HealBuildingView>(level)) {
        if (h->_healType != Game::Scripts::InteractiveObjects::HealType::HP) continue;
        // Despite its name this is the plain distance, not its square, so it can be compared with
        // kFarFromHealing below.
        const float d2 = Flat(h->transform().position(), PlayerPosition());
        if (d2 < nearest) {
            nearest = d2;
            healer = h;
        }
    }
    // healing_ stays set, so the search for a house is made again at the next decision while the
    // caller carries on.
    if (!healer) return std::nullopt;
    // Far from the healing house and paying into a site, the walk there and back among the zombies
    // costs more than a fall: what is paid stays paid.
    if (!InTutorial() && nearest > kFarFromHealing)
        for (const Site* site : All<Site>(level))
            if (!site->isDone && Flat(site->transform().position(), PlayerPosition()) <= kSiteReach) {
                healing_ = false;
                return std::nullopt;
            }
    // Once within reach WalkTo answers with half-second waits, and these are the standing in the
    // house until health is full.
    return WalkTo(healer->transform().position(), kSiteReach, "the healing house");
}

// A zombie at the player's heels is fought, not run from: it follows to the healing house and
// hits all the way, and at the start point after a fall.
Autoplay::Command Autoplay::Defend() {
    // Without a sword it gives way at once instead of crafting one, so Recover can go on to the
    // healing house.
    if (!Owns(static_cast<int>(ToolType::Sword))) return std::nullopt;
    using Game::Scripts::Character::EnemyController;
    const Engine::Vector3 here = PlayerPosition();
    const EnemyController* nearest = nullptr;
    // Starting at the reach instead of infinity makes the one comparison below do both jobs: keep
    // out zombies 3 m or more away and find the nearest of the rest.
    float distance = kDefendReach;
    for (const EnemyController* enemy : All<EnemyController>(Level())) {
        const auto* character = enemy->character.Get();
        if (!character || character->characterData.CurrentHp <= 0) continue;
        if (const float d = Flat(here, enemy->transform().position()); d < distance) {
            distance = d;
            nearest = enemy;
        }
    }
    if (!nearest) return std::nullopt;
    if (auto equip = Equip(static_cast<int>(ToolType::Sword))) return equip;
    return Engage(*nearest, distance);
}

// The zombies of the weakest zone first: the same coins for fewer blows.
Autoplay::Command Autoplay::Fight() {
    // Health comes before the sword, and the sword before the choice of target; each step returns
    // early, so a zombie is picked only when the player is fit and armed.
    if (auto heal = Recover()) return heal;
    if (auto craft = CraftMissing(static_cast<int>(ToolType::Sword))) return craft;
    if (auto equip = Equip(static_cast<int>(ToolType::Sword))) return equip;
    using Game::Scripts::Character::EnemyController;
    const Engine::Vector3 here = PlayerPosition();
    const EnemyController* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    float bestStrength = std::numeric_limits<float>::infinity();
    for (const EnemyController* enemy : All<EnemyController>(Level())) {
        const auto* character = enemy->character.Get();
        if (!character || character->characterData.CurrentHp <= 0) continue;
        // Ranks by full health and armour, not by what is left, so wounding a zombie does not
        // change its rank. One of 20 + 0 at 15 m is chosen before one of 30 + 10 at 2 m; distance
        // only settles ties.
        const float strength = character->characterData.StartHp + character->characterData.StartArmor;
        const float d = Flat(here, enemy->transform().position());
        if (strength < bestStrength || (strength == bestStrength && d < bestDistance)) {
            bestDistance = d;
            bestStrength = strength;
            best = enemy;
        }
    }
    if (!best) return Wait(1, "no zombie about");
    return Engage(*best, bestDistance);
}

// Expects a zombie whose character exists, which both callers check, and its flat distance from
// the player. Under 0.5 m it steps back, over 1.5 m it walks closer, and in between it swings.
Autoplay::Command Autoplay::Engage(const Game::Scripts::Character::EnemyController& zombie, float distance) {
    const Engine::Vector3 here = PlayerPosition();
    const Engine::Vector3 at = zombie.transform().position();
    if (distance < 0.5f) {
        // Standing in each other: the swing only finds what is in front, so step back from it.
        return Push(here + (here - at) + Engine::Vector3{0.01f, 0, 0.01f}, 0.25f, "step back from a zombie");
    }
    if (distance > 1.5f) return WalkTo(at, 1.2f, "a zombie");
    nudge_ = !nudge_;
    // Turning costs time for blows, so it takes two swings in a row without harm, and even then
    // only on every other call.
    if (nudge_ && swingsWithoutHarm_ >= 2) {
        swingsWithoutHarm_ = 0;
        return Push(at, 0.1f, "face " + zombie.gameObject().name());
    }
    const auto& data = zombie.character->characterData;
    const float health = data.CurrentHp + data.CurrentArmor;
    // Armour counts as well, so a blow that only wears armour down is a hit. Readings of 30, 24,
    // 24, 24 set the count to 0 at the first 24, then 1, then 2, which allows a turn.
    swingsWithoutHarm_ = health < lastZombieHealth_ ? 0 : swingsWithoutHarm_ + 1;
    lastZombieHealth_ = health;
    auto* inventory = Main()->container()->Resolve<Game::Scripts::IInventoryController>();
    const auto* tool = inventory ? inventory->CurrentTool() : nullptr;
    char line[160];
    std::snprintf(line, sizeof line, "swing %s at %s (%.0f health, %.0f armour, %.1f m; mine %.0f)",
                  tool ? tool->name.c_str() : "bare hands", zombie.gameObject().name().c_str(), data.CurrentHp,
                  data.CurrentArmor, distance, PlayerHealth());
    // The wait is the attack itself: the bot stands in range for half a second, and the next call
    // reads from the bars whether it did harm.
    return Wait(0.5f, line);
}

}  // namespace App
