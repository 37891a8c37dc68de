/*
 * Translates SDL events, one per call, into pointer, cancel and back calls on the sink. Mouse and
 * touch take separate routes to the same bottom-left pixel space, both scaled by the geometry last
 * set, so that has to be current before events are handled. Touches also go through a map from
 * SDL's finger ids to small numbers, which lasts from finger down to finger up or until focus is
 * lost.
 */
#include "app/DesktopWindowInput.h"

#include <algorithm>

namespace App {

namespace {
constexpr int kMouse = ScriptInput::kMousePointer;
using Phase = ScriptInput::Phase;
}  // namespace

// The two flags are only written on focus events and never reset here, so the caller clears
// `focusChanged` before each call.
bool DesktopWindowInput::Handle(const SDL_Event& e, bool& focusChanged, bool& focused) {
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    focusChanged = true;
                    focused = false;
                    sink_->CancelPointers(false);
                    // A finger still held when focus goes is forgotten: its later motion and up
                    // find no number and are dropped until it touches again.
                    fingers_.clear();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    focusChanged = true;
                    focused = true;
                    break;
                case SDL_WINDOWEVENT_LEAVE:
                    sink_->CancelPointers(true);
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a touch as a mouse event under this id; skipping those keeps one
            // finger from arriving as two pointers.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                sink_->WindowPointer(Phase::Down, kMouse, MousePoint(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                sink_->WindowPointer(Phase::Move, kMouse, MousePoint(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                sink_->WindowPointer(Phase::Up, kMouse, MousePoint(e.button.x, e.button.y));
            break;
        case SDL_FINGERDOWN:
            sink_->WindowPointer(Phase::Down, FingerId(e.tfinger.fingerId, true),
                                 FingerPoint(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (int id = FingerId(e.tfinger.fingerId, false); id >= 0)
                sink_->WindowPointer(Phase::Move, id, FingerPoint(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (int id = FingerId(e.tfinger.fingerId, false); id >= 0)
                sink_->WindowPointer(Phase::Up, id, FingerPoint(e.tfinger.x, e.tfinger.y));
            // Erased only after the up is sent, since the lookup above needs the entry; the number
            // is then free for the next finger.
            fingers_.erase(e.tfinger.fingerId);
            break;
        case SDL_KEYDOWN:
            // Escape on a desktop, the back key on a phone (SDL reports it as AC Back).
            if (!e.key.repeat && (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
                                  e.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
                sink_->Back();
            break;
        default:
            break;
    }
    return true;
}

// Window points to drawable pixels, origin at the bottom-left.
Engine::Vector2 DesktopWindowInput::MousePoint(int x, int y) const {
    const auto& g = geometry_;
    const float w = static_cast<float>(g.drawableWidth), h = static_cast<float>(g.drawableHeight);
    // With a 400x300 window and an 800x600 drawable, a click at (100, 75) becomes (200, 450). The
    // max keeps a zero-sized window from dividing by zero.
    return {static_cast<float>(x) * w / static_cast<float>(std::max(1, g.windowWidth)),
            h - static_cast<float>(y) * h / static_cast<float>(std::max(1, g.windowHeight))};
}

Engine::Vector2 DesktopWindowInput::FingerPoint(float x, float y) const {
    // SDL gives touch positions as fractions of the window, so the window's size in points plays
    // no part.
    const float w = static_cast<float>(geometry_.drawableWidth), h = static_cast<float>(geometry_.drawableHeight);
    return {x * w, h - y * h};
}

// The lowest number no finger down holds, so fingers read 0, 1, ... as the event system counts them.
int DesktopWindowInput::FingerId(SDL_FingerID finger, bool create) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    int id = 0;
    // With 0 and 1 held, lifting 0 makes the next finger 0 again while the other stays 1.
    for (bool used = true; used; ++id) {
        used = false;
        for (auto& [f, n] : fingers_) used = used || n == id;
        if (!used) break;
    }
    fingers_[finger] = id;
    return id;
}

}  // namespace App
