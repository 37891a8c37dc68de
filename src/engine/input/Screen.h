#pragma once

#include "engine/math/Math.h"
#include "engine/core/World.h"

namespace Engine {

// A rectangle in screen pixels, origin at the bottom-left corner.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const ScreenRect&) const = default;
};

// The screen the world is shown on: its size in pixels and the part clear of notches and
// rounded corners. The front end sets it (the window on resize, tests as they like); until
// then it reads as a portrait phone.
class Screen final : public WorldModule {
public:
    explicit Screen(World&) {}

    int width() const { return width_; }
    int height() const { return height_; }
    Vector2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    // The safe area; the whole screen unless the device reports cut-outs.
    ScreenRect safeArea() const { return hasSafeArea_ ? safeArea_ : ScreenRect{0, 0, size().x, size().y}; }
    float dpi() const { return dpi_; }

    void SetSize(int width, int height);
    void SetSafeArea(ScreenRect area);
    void ClearSafeArea() { hasSafeArea_ = false; }
    void SetDpi(float dpi) { dpi_ = dpi; }

    // The world's screen (created on first use).
    static Screen& Of(World& world) { return world.Module<Screen>(); }

private:
    int width_ = 720;
    int height_ = 1280;
    float dpi_ = 160;
    bool hasSafeArea_ = false;
    ScreenRect safeArea_;
};

}  // namespace Engine
