#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/analytics/AnalyticsEvent.h"

namespace App {

class GameApp;

// What a headless run ended with, as JSON: the level and its counters, coins, inventory counts by
// resource name, owned tools and the tool in hand, where the player stands, the buildings complete on
// this level, the analytics events reported during the run, and the open scenes.
nlohmann::ordered_json BuildReport(GameApp& app, const std::vector<Engine::Analytics::AnalyticsEvent>& events,
                                   int64_t frames);

// What the player has earned, in the report's words: level, realLevel, coins, inventory, tools,
// currentTool, buildings, the tutorial's step as "tutorialState", and what each unfinished site of the
// level still owes ("sites": path to [units, coins], null while no level is up). What a save must keep.
nlohmann::ordered_json BuildHoldings(GameApp& app);

}  // namespace App
