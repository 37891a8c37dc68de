/*
 * Gathers the state of a game into JSON, either as a full account of a run or as just the holdings
 * a player has earned. Both builders read level and coins through a PlayerDataController made over
 * the app's prefs, and share the helpers for inventory and completed buildings. The JSON type
 * keeps keys in insertion order, so the order of the assignments is the order in the output.
 */
#include "app/HeadlessReport.h"

#include <cmath>
#include <string>

#include "app/GameApp.h"
#include "characters/PlayerController.h"
#include "data/ConfigSet.h"
#include "data/IInventoryController.h"
#include "data/PlayerDataController.h"
#include "engine/audio/Sound.h"
#include "engine/di/Container.h"
#include "engine/prefs/SqlitePrefs.h"
#include "game/Building.h"
#include "world/BuildingView.h"

namespace App {
namespace {

using Json = nlohmann::ordered_json;

// Record indices come from saved data, so a negative index, one past the end or a null catalogue
// entry gives an empty name, which the callers skip.
template <class T>
std::string NameAt(const std::vector<const T*>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size() || !list[static_cast<std::size_t>(index)])
        return {};
    return list[static_cast<std::size_t>(index)]->name;
}

// The live inventory when the main scene has one; otherwise what the level's record holds.
void AddInventory(Json& out, GameApp& app, Game::Infrastructure::PlayerDataController& data) {
    const auto& catalogue = app.configs().inventory();
    Json items = Json::object();
    Json tools = Json::array();
    Json current = nullptr;
    Engine::Scene* main = app.world().GetSceneByName(app.StartScene());
    auto* inventory = main && main->container()
                          ? main->container()->Resolve<Game::Scripts::IInventoryController>()
                          : nullptr;
    if (inventory) {
        // The live inventory already holds totals, so each count is assigned as it is.
        for (const auto& [resource, count] : inventory->Items()) items[resource->name] = count;
        for (const auto* tool : inventory->AvailableTools()) tools.push_back(tool ? tool->name : "");
        if (inventory->CurrentTool()) current = inventory->CurrentTool()->name;
    } else if (auto record = data.InventoryData()) {
        // The record lists one index per unit, so repeats are added up: indices 2, 2, 5 give a
        // count of 2 for the first resource and 1 for the other. The starting value 0 covers a
        // name not yet seen.
        for (int i : record->items)
            if (std::string name = NameAt(catalogue.craftResources, i); !name.empty())
                items[name] = items.value(name, 0) + 1;
        for (int i : record->tools)
            if (std::string name = NameAt(catalogue.tools, i); !name.empty()) tools.push_back(name);
        // With no valid current tool the value stays null, which differs from a tool with an empty
        // name.
        if (std::string name = NameAt(catalogue.tools, record->currentTool); !name.empty()) current = name;
    }
    out["inventory"] = std::move(items);
    out["tools"] = std::move(tools);
    out["currentTool"] = std::move(current);
}

// Where the player stands, rounded to centimetres so a report reads and compares well; null with no player.
Json PlayerPosition(GameApp& app) {
    for (int i = 0; i < app.world().sceneCount(); ++i) {
        auto* player =
            app.world().GetSceneAt(i)->FindObjectOfType<Game::Scripts::Character::PlayerController>();
        if (!player) continue;
        const Engine::Vector3 p = player->transform().position();
        // Widened to double before rounding, so 1.23456 becomes 123 and then 1.23, and prints
        // without the extra digits a widened float would show.
        auto cm = [](float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; };
        return Json::array({cm(p.x), cm(p.y), cm(p.z)});
    }
    return nullptr;
}

// The buildings complete on the current level, by name.
Json CompletedBuildings(GameApp& app, int level) {
    Json buildings = Json::array();
    for (int b = 0; b < Game::Scripts::InteractiveObjects::kBuildingCount; ++b) {
        const std::string name(Game::Scripts::InteractiveObjects::BuildingName(
            static_cast<Game::Scripts::InteractiveObjects::Building>(b)));
        // The prefs key is the level number directly followed by the building's name, and any
        // value but zero counts as complete. Changing either part of the key would lose sight of
        // existing saves.
        if (app.prefs().GetInt(std::to_string(level) + name) != 0) buildings.push_back(name);
    }
    return buildings;
}

}  // namespace

Json BuildHoldings(GameApp& app) {
    Game::Infrastructure::PlayerDataController data(app.prefs(), app.configs().inventory());
    const int level = data.Level();
    Json out = Json::object();
    out["level"] = level;
    out["realLevel"] = data.RealLevelNumber();
    out["coins"] = data.Money();
    AddInventory(out, app, data);
    out["buildings"] = CompletedBuildings(app, level);
    // A save with no tutorial entry yet reads as step 1.
    out["tutorialState"] = app.prefs().GetInt("TutorialState", 1);
    // What each unfinished site of the level still owes, units and coins; null until the level is up.
    Json sites = nullptr;
    // With the start scene active, or no scene at all, sites stays null. In a level it becomes an
    // object, which is empty once nothing is owed, so the two cases can be told apart.
    if (Engine::Scene* scene = app.world().activeScene(); scene && scene->name() != app.StartScene()) {
        sites = Json::object();
        // Finished and inactive sites are left out. The hierarchy path is the key, so sites that
        // share a path would share one entry, holding the last one's figures.
        for (const auto* site : scene->FindObjectsOfType<Game::Scripts::InteractiveObjects::BuildingView>())
            if (!site->isDone && site->gameObject().activeInHierarchy())
                sites[site->gameObject().Path()] = Json::array({site->price.number, site->goldPrice});
    }
    out["sites"] = std::move(sites);
    return out;
}

Json BuildReport(GameApp& app, const std::vector<Engine::Analytics::AnalyticsEvent>& events, int64_t frames) {
    Game::Infrastructure::PlayerDataController data(app.prefs(), app.configs().inventory());
    const int level = data.Level();

    Json out = Json::object();
    out["scene"] = app.StartScene();
    Json scenes = Json::array();
    for (int i = 0; i < app.world().sceneCount(); ++i) scenes.push_back(app.world().GetSceneAt(i)->name());
    out["scenes"] = std::move(scenes);
    out["frames"] = frames;
    // Microseconds are rounded to whole milliseconds and then shown as seconds: 1234567 becomes
    // 1235 and then 1.235.
    out["seconds"] = std::round(static_cast<double>(app.world().timeMicros()) / 1e3) / 1e3;
    out["level"] = level;
    out["realLevel"] = data.RealLevelNumber();
    out["coins"] = data.Money();
    AddInventory(out, app, data);
    out["playerPosition"] = PlayerPosition(app);

    out["buildings"] = CompletedBuildings(app, level);

    Json list = Json::array();
    for (const auto& e : events)
        list.push_back(Json{{"name", e.name}, {"params", Engine::Analytics::ParamsToJson(e.params)}});
    out["events"] = std::move(list);
    // How often each sound effect was asked for (by name, sorted), heard or not.
    Json sounds = Json::object();
    for (const auto& [name, count] : app.world().Module<Engine::Audio::Sound>().playCounts()) sounds[name] = count;
    out["sounds"] = std::move(sounds);
    return out;
}

}  // namespace App
