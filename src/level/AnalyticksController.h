#pragma once

#include "engine/di/Container.h"
#include "game/IAnalyticks.h"
#include "engine/analytics/AnalyticsEvent.h"

namespace Engine::Analytics {
class IAnalyticsClient;
}
namespace Game::Infrastructure {
class IPlayerDataController;
}

namespace Game::Scripts {

// Reports "level_start" with the level's numbers each time a level scene is requested and each time
// a zone opens. One for the whole game.
class AnalyticksController final : public IAnalyticks {
public:
    void Inject(Engine::Container& container);
    void LevelStart() override;

    // The event LevelStart reports for these numbers.
    static Engine::Analytics::AnalyticsEvent LevelStartEvent(int realLevel, int level);

private:
    Infrastructure::IPlayerDataController* _dataController = nullptr;
    Engine::Analytics::IAnalyticsClient* client_ = nullptr;
};

}  // namespace Game::Scripts
