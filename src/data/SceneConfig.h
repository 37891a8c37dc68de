#pragma once

#include <string>
#include <vector>

namespace Game::Configs {

// The level scenes in play order, and a switch that plays one scene for every level (for testing a level).
struct SceneConfig {
    std::vector<std::string> SceneNames;
    bool IsOverride = false;
    std::string OverrideName;
};

}  // namespace Game::Configs
