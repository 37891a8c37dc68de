#pragma once

#include "engine/core/World.h"
#include "engine/events/Subject.h"

namespace Engine {

// What the device does to the app as a whole, and the one thing the game tells the device back.
// The front ends report the back key (Escape on a desktop, back on a phone) and focus; the game
// decides what they mean. While the game says it is paused, the front ends keep running frames
// (the UI still answers taps) with the game clock standing still.
class AppLifecycle final : public WorldModule {
public:
    explicit AppLifecycle(World&) {}

    // Front ends.
    void Back() { onBack_.OnNext(); }
    // Repeats of the same state are not news and are not published.
    void SetFocused(bool focused) {
        if (focused == focused_) return;
        focused_ = focused;
        onFocusChanged_.OnNext(focused);
    }
    bool focused() const { return focused_; }

    Observable<Unit>& OnBack() { return onBack_; }
    Observable<bool>& OnFocusChanged() { return onFocusChanged_; }

    // The game.
    void SetGamePaused(bool paused) { gamePaused_ = paused; }
    bool gamePaused() const { return gamePaused_; }

    static AppLifecycle& Of(World& world) { return world.Module<AppLifecycle>(); }

private:
    Subject<Unit> onBack_;
    Subject<bool> onFocusChanged_;
    bool focused_ = true;
    bool gamePaused_ = false;
};

}  // namespace Engine
