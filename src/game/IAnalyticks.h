#pragma once

namespace Game::Scripts {

// Level-start reporting.
class IAnalyticks {
public:
    virtual ~IAnalyticks() = default;
    // Reports "level_start" with the current level's numbers.
    virtual void LevelStart() = 0;
};

}  // namespace Game::Scripts
