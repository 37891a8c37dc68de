#pragma once

#include "engine/core/Component.h"

namespace Game::Scripts {
class CameraController;
}

namespace Game::Scripts::Character {

// On the player, with a trigger volume that moves with it: pays into the site the player stands in.
// After a 1.2 s warm-up the payments speed up at once to four steps per physics step; while the
// camera is showing a completion they stay at one step with the warm-up re-armed every tick.
class BuilderController : public Engine::Component {
public:
    static constexpr float kWarmUp = 1.2f;
    static constexpr float kStartInterval = 0.01f;
    static constexpr int kMostSteps = 4;

    CameraController* _cameraController = nullptr;
    float dt = kStartInterval;
    float _timer = 0;
    float delay = 0;
    int numberOfRes = 1;

    void Inject(Engine::Container& container) override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerStay(Engine::Collider& other) override;
    void Update() override;

private:
    void ResetPace();
};

}  // namespace Game::Scripts::Character
