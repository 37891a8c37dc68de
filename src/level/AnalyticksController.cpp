/*
 * Builds the level_start event from the two level numbers in the data controller and hands it to
 * the analytics client. LevelStart reads the numbers at the moment it is called, so a caller that
 * changes them must do so first.
 */
#include "level/AnalyticksController.h"

#include <string>

#include "data/IPlayerDataController.h"
#include "engine/core/Log.h"
#include "engine/analytics/AnalyticsClient.h"

namespace Game::Scripts {

void AnalyticksController::Inject(Engine::Container& container) {
    _dataController = container.Resolve<Infrastructure::IPlayerDataController>();
    client_ = container.Resolve<Engine::Analytics::IAnalyticsClient>();
    if (!client_) Engine::Log::Warning("no analytics client is bound: level starts are only logged");
}

// Level 5 gives loop 2, so the name is "Level 2" while level_count stays 5; levels 0 and 1 both
// give "Level 0".
Engine::Analytics::AnalyticsEvent AnalyticksController::LevelStartEvent(int realLevel, int level) {
    // Two levels share a loop; the division truncates, as the numbers reported so far did.
    const int loop = level / 2;
    Engine::Analytics::AnalyticsEvent e;
    e.name = "level_start";
    e.AddInt("level_number", realLevel);
    e.AddString("level_name", "Level " + std::to_string(loop));
    e.AddInt("level_count", level);
    e.AddString("level_diff", "common");
    e.AddInt("level_loop", loop);
    e.AddBool("level_random", false);
    e.AddString("level_type", "common");
    e.AddString("game_mode", "classic");
    return e;
}

void AnalyticksController::LevelStart() {
    Engine::Log::Info("Event start");
    // Without a data controller both numbers are reported as 0 and the event still goes out.
    const int realLevel = _dataController ? _dataController->RealLevelNumber() : 0;
    const int level = _dataController ? _dataController->Level() : 0;
    const Engine::Analytics::AnalyticsEvent event = LevelStartEvent(realLevel, level);
    if (client_) client_->Report(event);
}

}  // namespace Game::Scripts
