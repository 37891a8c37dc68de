#pragma once

namespace Game::Infrastructure {

// Moves between level scenes.
class ISceneController {
public:
    virtual ~ISceneController() = default;
    // Unloads the current level scene and loads the scene of the current level again.
    virtual void Restart() = 0;
    // Moves on to the next level: the level number grows by one and its scene loads.
    virtual void NextLevel() = 0;
};

}  // namespace Game::Infrastructure
