#pragma once

#include <algorithm>
#include <cmath>

#include "engine/math/Math.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/UIScreen.h"

// What the bot's pieces share about looking at the game: a screen is up, a distance on the ground.
namespace App::Bot {

constexpr int kFps = 60;
// One push of the stick before looking again.
constexpr float kStride = 0.2f;
// A site is paid into from its middle.
constexpr float kSiteReach = 0.8f;

inline bool Shown(const Game::UI::UIScreen* screen) {
    return screen && screen->cg && screen->cg->alpha() > 0.99f && screen->cg->interactable();
}

inline int FramesOf(float seconds) {
    return std::max(1, static_cast<int>(std::lround(seconds * kFps)));
}

inline float Flat(Engine::Vector3 a, Engine::Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace App::Bot
