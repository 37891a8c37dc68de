#include "app/bot/Autoplay.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "app/GameApp.h"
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
#include "ui/ToolPanel.h"
#include "ui/UIHUD.h"
#include "ui/UIMenuScreen.h"
#include "world/BuildingView.h"
#include "world/ResourcePropsElement.h"

namespace App {
namespace {

using Game::Scripts::Craft::ToolType;

constexpr int kFps = 60;
// One push of the stick before looking again.
constexpr float kStride = 0.2f;
// A prop is mined from this close; a site is paid into from its middle.
constexpr float kMiningReach = 1.4f;
constexpr float kSiteReach = 0.8f;
// The walkable ground stops this far from a prop's middle at most (its trunk or boulder and the
// player's own width).
constexpr float kPropReach = 2.6f;
constexpr std::size_t kMaxDecisions = 4096;

const char* const kHouse = "World/Area Start/Buildings/House 1";
const char* const kUpgrade = "World/Area Start/Buildings/House 2";
const char* const kShop = "World/Area Start/Buildings/Shop";
const char* const kZone = "World/Area Start/Buildings/Zone Stone";

bool Shown(const Game::UI::UIScreen* screen) {
    return screen && screen->cg && screen->cg->alpha() > 0.99f && screen->cg->interactable();
}

int FramesOf(float seconds) {
    return std::max(1, static_cast<int>(std::lround(seconds * kFps)));
}

float Flat(Engine::Vector3 a, Engine::Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

Autoplay::Autoplay(GameApp& app, Options options) : app_(&app), options_(options) {}

Engine::Scene* Autoplay::Main() const {
    return app_->world().GetSceneByName("main");
}

Engine::Scene* Autoplay::Level() const {
    Engine::World& world = app_->world();
    for (int i = 0; i < world.sceneCount(); ++i)
        if (Engine::Scene* s = world.GetSceneAt(i); s->name() != "main") return s;
    return nullptr;
}

bool Autoplay::Done() const {
    // The step counter is what the tutorial keeps; reading it changes nothing.
    return app_->prefs().GetInt("TutorialState", 1) >= 10;
}

bool Autoplay::Step(ScriptInput& input, std::string& error) {
    if (!current_ || current_->Done()) {
        // The finished command lets go of the stick, as a script's next line would find it.
        if (current_ && !current_->Step(input, error)) return false;
        const std::string progress = Progress();
        if (progress != lastProgress_) {
            lastProgress_ = progress;
            lastProgressTime_ = app_->world().time();
        } else if (app_->world().time() - lastProgressTime_ > options_.stuckSeconds) {
            char head[160];
            std::snprintf(head, sizeof head, "autoplay: stuck for %.0f s at \"%s\"; its last decisions:\n",
                          options_.stuckSeconds, TutorialLine().c_str());
            error = head + RecentDecisions(std::getenv("BLOCKSTEAD_BOT_TRACE") ? 1e9 : 30);
            return false;
        }
        ScriptCommand command = Decide();
        // Played as its script line reads back, so a replay of the recording is this run, bit for bit.
        std::string ignored;
        if (auto read = ParseScript(FormatScriptCommand(command, kFps), kFps, ignored); read && read->size() == 1)
            command = read->front();
        if (onCommand) onCommand(command);
        current_.emplace(std::vector<ScriptCommand>{command});
    }
    return current_->Step(input, error);
}

std::string Autoplay::Progress() const {
    std::string p = TutorialLine() + "|" + std::to_string(Coins()) + "|" +
                    std::to_string(app_->prefs().GetInt("TutorialState", 1));
    for (const char* r : {"Wood", "Rock", "Iron", "Gold", "Diamond", "Netherite"}) p += "|" + std::to_string(Units(r));
    // The zombies' bars going down count too: a long fight is no standstill.
    float health = 0;
    if (Engine::Scene* level = Level())
        for (const auto* enemy : level->FindObjectsOfType<Game::Scripts::Character::EnemyController>())
            if (const auto* c = enemy->character.Get()) health += c->characterData.CurrentHp + c->characterData.CurrentArmor;
    return p + "|" + std::to_string(static_cast<int>(health));
}

void Autoplay::Note(const std::string& decision) {
    decisions_.push_back({app_->world().time(), decision});
    if (decisions_.size() > kMaxDecisions) decisions_.pop_front();
}

std::string Autoplay::RecentDecisions(double seconds) const {
    std::string out;
    const double since = app_->world().time() - seconds;
    for (const Decision& d : decisions_) {
        if (d.time < since) continue;
        char line[64];
        std::snprintf(line, sizeof line, "  %8.2f s  ", d.time);
        out += line + d.text + "\n";
    }
    return out;
}

// ---- what the player sees ----

std::string Autoplay::TutorialLine() const {
    Engine::Scene* level = Level();
    Engine::GameObject* line = level ? level->Find("Level/Tutorial/Canvas/Line") : nullptr;
    const Engine::Text* text = line ? line->GetComponent<Engine::Text>() : nullptr;
    return text ? text->text() : std::string();
}

int Autoplay::Units(const std::string& resource) const {
    Engine::Scene* main = Main();
    if (!main || !main->container()) return 0;
    auto* inventory = main->container()->Resolve<Game::Scripts::IInventoryController>();
    auto* config = main->container()->Resolve<const Game::Configs::InventoryConfig>();
    if (!inventory || !config) return 0;
    return inventory->Items().CountOf(config->ResourceByName(resource));
}

int Autoplay::Coins() const {
    Engine::Scene* main = Main();
    auto* data = main && main->container() ? main->container()->Resolve<Game::Infrastructure::IPlayerDataController>()
                                           : nullptr;
    return data ? data->Money() : 0;
}

Engine::Vector3 Autoplay::PlayerPosition() const {
    Engine::Scene* level = Level();
    auto* player = level ? level->FindObjectOfType<Game::Scripts::Character::PlayerController>() : nullptr;
    return player ? player->transform().position() : Engine::Vector3{};
}

// ---- commands ----

ScriptCommand Autoplay::Wait(float seconds, const std::string& why) {
    Note("wait " + std::to_string(seconds).substr(0, 4) + " s: " + why);
    ScriptCommand c;
    c.kind = ScriptCommand::Kind::Wait;
    c.frames = FramesOf(seconds);
    return c;
}

ScriptCommand Autoplay::Tap(const Engine::GameObject& target, const std::string& why) {
    Note("tap " + target.Path() + ": " + why);
    ScriptCommand c;
    c.kind = ScriptCommand::Kind::Tap;
    c.path = target.Path();
    c.frames = ScriptPlayer::kTapFrames;
    return c;
}

ScriptCommand Autoplay::Drag(const Engine::GameObject& from, const Engine::GameObject& to, const std::string& why) {
    Note("drag " + from.Path() + " -> " + to.Path() + ": " + why);
    ScriptCommand c;
    c.kind = ScriptCommand::Kind::Drag;
    c.path = from.Path();
    c.toPath = to.Path();
    c.frames = ScriptPlayer::FramesOf(c);
    return c;
}

ScriptCommand Autoplay::WalkTo(Engine::Vector3 target, float closeEnough, const std::string& why) {
    const Engine::Vector3 here = PlayerPosition();
    if (Flat(here, target) <= closeEnough) return Wait(0.5f, "at " + why);
    // Round the trees and houses the way the level's walkers go.
    Engine::Vector3 next = target;
    Engine::NavPath path;
    auto& nav = app_->world().Module<Engine::NavMeshWorld>();
    if (nav.HasMesh() && nav.CalculatePath(here, target, path)) {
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

ScriptCommand Autoplay::Push(Engine::Vector3 toward, float seconds, const std::string& why) {
    const Engine::Vector3 here = PlayerPosition();
    const float dx = toward.x - here.x, dz = toward.z - here.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    ScriptCommand c;
    c.kind = ScriptCommand::Kind::Joystick;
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

ScriptCommand Autoplay::Decide() {
    Engine::Scene* main = Main();
    if (!main || !Level()) return Wait(0.5f, "the level is loading");
    if (settle_ > 0) {
        const float seconds = settle_;
        settle_ = 0;
        return Wait(seconds, "let the screen come up");
    }
    if (auto* menu = main->FindObjectOfType<Game::UI::UIMenuScreen>(true); Shown(menu) && menu->startBtn)
        return Tap(menu->startBtn->gameObject(), "the menu is up");
    if (auto step = WorkbenchStep()) return *step;

    const std::string line = TutorialLine();
    std::optional<ScriptCommand> next;
    if (line == "Craft an axe")
        next = OpenWorkbench(0, 3);
    else if (line == "get wood to build" || line == "Build your house")
        next = PayInto(kHouse);
    else if (line == "open new location")
        next = PayInto(kZone);
    else if (line == "Mine wood to craft pick" || line == "Craft the pick to mine cobblestone")
        next = OpenWorkbench(1, 5);
    else if (line == "Mine cobblestone")
        next = Gather("Rock", Units("Rock") + 1);
    else if (line == "Craft sword")
        next = OpenWorkbench(2, 5);
    else if (line == "Kill the enemy")
        next = Fight();
    else if (line == "Build the shop")
        next = PayInto(kShop);
    else if (line == "Upgrage your house")
        next = PayInto(kUpgrade);
    return next ? *next : Wait(0.5f, "nothing to do for \"" + line + "\"");
}

std::optional<ScriptCommand> Autoplay::WorkbenchStep() {
    auto* bench = Main()->FindObjectOfType<Game::UI::UIToolCraftScreen>(true);
    const bool open = Shown(bench);
    if (open && !workbenchWasOpen_) workbenchPhase_ = 0;
    workbenchWasOpen_ = open;
    if (!open) return std::nullopt;
    auto* toolSlot = bench->toolCell.Get();
    Engine::GameObject* dropZone = toolSlot ? toolSlot->gameObject().parent() : nullptr;
    const std::size_t k = static_cast<std::size_t>(craftIndex_);
    switch (workbenchPhase_) {
        case 0:
            if (k < bench->toolCells.size() && bench->toolCells[k].cell && dropZone) {
                ++workbenchPhase_;
                return Drag(bench->toolCells[k].cell->gameObject(), *dropZone, "the template onto the workbench");
            }
            break;
        case 1:
            if (!bench->resourceCells.empty() && bench->resourceCells.front() && dropZone) {
                ++workbenchPhase_;
                return Drag(bench->resourceCells.front()->gameObject(), *dropZone, "the wood onto the workbench");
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
    if (bench->closeBtn && bench->closeBtn->gameObject().activeInHierarchy())
        return Tap(bench->closeBtn->gameObject(), "done at the workbench");
    return Wait(0.3f, "the workbench settles");
}

std::optional<ScriptCommand> Autoplay::OpenWorkbench(int toolIndex, int woodNeeded) {
    if (Units("Wood") < woodNeeded) return Gather("Wood", woodNeeded);
    auto* hud = Main()->FindObjectOfType<Game::UI::UIHUD>(true);
    if (!hud || !hud->inventoryBtn || !hud->inventoryBtn->gameObject().activeInHierarchy())
        return Wait(0.3f, "the workbench button is not up yet");
    craftIndex_ = toolIndex;
    settle_ = 0.6f;  // the workbench fades in before it takes a finger
    return Tap(hud->inventoryBtn->gameObject(), "open the workbench");
}

bool Autoplay::Owns(int toolType) const {
    auto* inventory = Main()->container()->Resolve<Game::Scripts::IInventoryController>();
    if (!inventory) return false;
    for (const auto* tool : inventory->AvailableTools())
        if (tool && static_cast<int>(tool->toolType) == toolType) return true;
    return false;
}

// The workbench's templates stand in this order: axe, pick, sword.
std::optional<ScriptCommand> Autoplay::CraftMissing(int toolType) {
    if (Owns(toolType)) return std::nullopt;
    const auto type = static_cast<ToolType>(toolType);
    const int index = type == ToolType::Axe ? 0 : type == ToolType::Pick ? 1 : 2;
    auto* config = Main()->container()->Resolve<const Game::Configs::InventoryConfig>();
    const auto* wooden = config ? config->FindTool(type, "Wood") : nullptr;
    const int price = wooden ? wooden->price.number : 5;
    if (type != ToolType::Axe && Units("Wood") < price && !Owns(static_cast<int>(ToolType::Axe)))
        if (auto axe = CraftMissing(static_cast<int>(ToolType::Axe))) return axe;
    return OpenWorkbench(index, price);
}

std::optional<ScriptCommand> Autoplay::Equip(int toolType) {
    auto* inventory = Main()->container()->Resolve<Game::Scripts::IInventoryController>();
    const auto* current = inventory ? inventory->CurrentTool() : nullptr;
    if (current && static_cast<int>(current->toolType) == toolType) return std::nullopt;
    auto* panel = Main()->FindObjectOfType<ToolPanel>(true);
    Engine::Button* button = panel ? panel->ButtonOf(static_cast<ToolType>(toolType)) : nullptr;
    if (!button || !button->gameObject().activeInHierarchy()) return std::nullopt;
    return Tap(button->gameObject(), "take the right tool");
}

std::optional<ScriptCommand> Autoplay::Gather(const std::string& resource, int wanted) {
    if (Units(resource) >= wanted) return std::nullopt;
    if (auto heal = Recover()) return heal;
    const int tool = static_cast<int>(resource == "Wood" ? ToolType::Axe : ToolType::Pick);
    if (!Owns(tool)) {
        auto* config = Main()->container()->Resolve<const Game::Configs::InventoryConfig>();
        const auto* axe = config ? config->FindTool(ToolType::Axe, "Wood") : nullptr;
        if (resource == "Wood" && Units("Wood") < (axe ? axe->price.number : 3))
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
    for (const ResourcePropsElement* prop : Level()->FindObjectsOfType<ResourcePropsElement>()) {
        if (!prop->_resource || prop->_resource->name != resource || prop->isDead) continue;
        const Engine::Vector3 at = prop->transform().position();
        Engine::Vector3 spot = at;
        float distance = Flat(here, at);
        // Stand where the walkable ground ends beside it; a prop behind a closed gate is out of reach,
        // however near it looks.
        Engine::NavPath path;
        if (nav.HasMesh() && nav.CalculatePath(here, at, path)) {
            if (path.corners.empty() || Flat(path.corners.back(), at) > kPropReach) continue;
            spot = path.corners.back();
            distance = path.Length();
        }
        if (distance < bestDistance) {
            bestDistance = distance;
            best = prop;
            bestSpot = spot;
        }
    }
    if (!best) return Wait(1, "no " + resource + " to mine in reach");
    if (Flat(here, best->transform().position()) <= kMiningReach) {
        // Face it now and then: the swing only finds what is in front.
        nudge_ = !nudge_;
        if (nudge_) return Push(best->transform().position(), 0.1f, "face " + best->gameObject().name());
        return Wait(0.4f, "mining " + best->gameObject().name() + ", " + std::to_string(static_cast<int>(best->HP)) +
                              " health left");
    }
    return WalkTo(bestSpot, 0.3f, resource);
}

std::optional<ScriptCommand> Autoplay::PayInto(const std::string& sitePath) {
    Engine::GameObject* site = Level()->Find(sitePath);
    auto* view = site ? site->GetComponent<Game::Scripts::InteractiveObjects::BuildingView>() : nullptr;
    if (!view) return Wait(0.5f, "no site at " + sitePath);
    // What its price board still asks for.
    const std::string resource = view->price.resource ? view->price.resource->name : "";
    if (!resource.empty() && Units(resource) < view->price.number)
        if (auto gather = Gather(resource, view->price.number)) return gather;
    if (Coins() < view->goldPrice)
        if (auto fight = Fight()) return fight;
    // In from the path side, as a player walks up to a plot: straight on once at its front, so an
    // old house standing on the plot is leaned on rather than walked round.
    const Engine::Vector3 centre = site->transform().position();
    const Engine::Vector3 front = centre + Engine::Vector3{0, 0, -3.2f};
    const Engine::Vector3 here = PlayerPosition();
    if (Flat(here, centre) <= kSiteReach) return Wait(0.5f, "paying into " + site->name());
    if (approached_ != sitePath || Flat(here, centre) > 6.f) {
        approached_.clear();
        if (Flat(here, front) > 0.5f) return WalkTo(front, 0.5f, "the front of " + site->name());
        approached_ = sitePath;
    }
    return Push(centre, kStride, "into " + site->name());
}

float Autoplay::PlayerHealth() const {
    auto* player = Level()->FindObjectOfType<Game::Scripts::Character::PlayerController>();
    const auto* body = player ? player->character.Get() : nullptr;
    return body ? body->characterData.CurrentHp : 0;
}

// A fall costs every tool: at two fifths of its health, stand in the healing house until whole again.
std::optional<ScriptCommand> Autoplay::Recover() {
    Engine::Scene* level = Level();
    auto* player = level->FindObjectOfType<Game::Scripts::Character::PlayerController>();
    const auto* body = player ? player->character.Get() : nullptr;
    if (!body) return std::nullopt;
    const auto& d = body->characterData;
    if (d.CurrentHp >= d.StartHp || (!healing_ && d.CurrentHp > d.StartHp * 0.4f)) {
        healing_ = false;
        return std::nullopt;
    }
    healing_ = true;
    Engine::GameObject* healer = level->Find("World/Area Start/Heal");
    if (!healer) return std::nullopt;
    return WalkTo(healer->transform().position(), kSiteReach, "the healing house");
}

std::optional<ScriptCommand> Autoplay::Fight() {
    if (auto heal = Recover()) return heal;
    if (auto craft = CraftMissing(static_cast<int>(ToolType::Sword))) return craft;
    if (auto equip = Equip(static_cast<int>(ToolType::Sword))) return equip;
    using Game::Scripts::Character::EnemyController;
    const Engine::Vector3 here = PlayerPosition();
    const EnemyController* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const EnemyController* enemy : Level()->FindObjectsOfType<EnemyController>()) {
        const auto* character = enemy->character.Get();
        if (!character || character->characterData.CurrentHp <= 0) continue;
        const float d = Flat(here, enemy->transform().position());
        if (d < bestDistance) {
            bestDistance = d;
            best = enemy;
        }
    }
    if (!best) return Wait(1, "no zombie about");
    if (bestDistance <= 1.5f) {
        auto* inventory = Main()->container()->Resolve<Game::Scripts::IInventoryController>();
        const auto* tool = inventory ? inventory->CurrentTool() : nullptr;
        char line[160];
        std::snprintf(line, sizeof line, "swing %s at %s (%.0f health, %.0f armour, %.1f m; mine %.0f)", tool ? tool->name.c_str() : "bare hands",
                      best->gameObject().name().c_str(), best->character->characterData.CurrentHp,
                      best->character->characterData.CurrentArmor, bestDistance, PlayerHealth());
        return Wait(0.5f, line);
    }
    return WalkTo(best->transform().position(), 1.2f, "a zombie");
}

}  // namespace App
