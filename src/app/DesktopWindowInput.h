#pragma once

#include <SDL.h>

#include <map>

#include "app/HeadlessScript.h"

namespace App {

// Turns the window's SDL events into a person's inputs (pointers in screen pixels with the origin at
// the bottom-left, the back key, the pointers cancelled when focus goes) and hands them to `sink`: the
// game's input, or a recorder in front of it. Controllers and rumble stay with the window.
class DesktopWindowInput {
public:
    // The window's size in its own points (what mouse events use) and its drawable size in pixels.
    struct Geometry {
        int windowWidth = 1, windowHeight = 1;
        int drawableWidth = 1, drawableHeight = 1;
    };

    explicit DesktopWindowInput(ScriptInput& sink) : sink_(&sink) {}

    void SetGeometry(Geometry geometry) { geometry_ = geometry; }
    // Returns false when the window asks to close. `focusChanged` and `focused` report focus events;
    // the caller tells the game (it also pauses the speakers).
    bool Handle(const SDL_Event& e, bool& focusChanged, bool& focused);

private:
    Engine::Vector2 MousePoint(int x, int y) const;
    Engine::Vector2 FingerPoint(float x, float y) const;
    int FingerId(SDL_FingerID finger, bool create);

    ScriptInput* sink_;
    Geometry geometry_;
    std::map<SDL_FingerID, int> fingers_;
};

}  // namespace App
