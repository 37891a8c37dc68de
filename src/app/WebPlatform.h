#pragma once

#include <functional>

namespace Engine {
class Screen;
}

namespace App {

class GameApp;

// What the browser build does differently from a desktop window: the browser owns the frame loop,
// the save file lives in browser storage that must be told to keep it, and the page reads the
// game's state through a few exported functions. Only the web build compiles this.
namespace Web {

// Where the page mounts browser storage (IndexedDB) before the game starts.
inline constexpr const char* kSaveDir = "/save";

// Hands `frame` to the browser's animation frames; returns only to the browser (never to the caller).
// `frame` returning false ends the loop.
[[noreturn]] void RunMainLoop(GameApp& app, std::function<bool()> frame);
// Copies the save file to browser storage when a commit wrote something since the last copy.
void SyncSavesIfCommitted(GameApp& app);
// The page's safe-area insets (notches, rounded corners) in drawable pixels.
void ApplySafeArea(Engine::Screen& screen);
// Counts a frame and whether the GL reported an error during it, for the page to read.
void CountFrame(bool glError);

}  // namespace Web
}  // namespace App
