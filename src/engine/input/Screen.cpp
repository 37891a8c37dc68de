#include "engine/input/Screen.h"

#include <algorithm>

namespace Engine {

void Screen::SetSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void Screen::SetSafeArea(ScreenRect area) {
    // Clamp into the screen: a device reporting nonsense must not push the UI off it.
    float x0 = std::clamp(area.x, 0.f, size().x), y0 = std::clamp(area.y, 0.f, size().y);
    float x1 = std::clamp(area.x + area.width, x0, size().x),
          y1 = std::clamp(area.y + area.height, y0, size().y);
    safeArea_ = {x0, y0, x1 - x0, y1 - y0};
    hasSafeArea_ = true;
}

}  // namespace Engine
