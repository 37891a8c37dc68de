#include "app/WebPlatform.h"

#include <emscripten.h>

#include <string>
#include <utility>

#include "app/GameApp.h"
#include "app/HeadlessInput.h"
#include "app/HeadlessReport.h"
#include "engine/core/Log.h"
#include "engine/input/Screen.h"
#include "engine/prefs/SqlitePrefs.h"

// One copy at a time: a copy asked for while one runs is made when it ends, so the last commit
// always reaches the browser's storage.
EM_JS(void, BlocksteadSyncSaves, (), {
    const sync = Module.blocksteadSync || (Module.blocksteadSync = {running : false, again : false});
    if (sync.running) {
        sync.again = true;
        return;
    }
    sync.running = true;
    FS.syncfs(
        false, function(err) {
            sync.running = false;
            if (err) console.warn('blockstead: saving to browser storage failed', err);
            Module.blocksteadSaves = (Module.blocksteadSaves || 0) + (err ? 0 : 1);
            if (sync.again) {
                sync.again = false;
                _BlocksteadSyncSavesAgain();
            }
        });
});

EM_JS(int, BlocksteadSafeInset, (int side), {
    const insets = Module.blocksteadSafeInsets;
    if (!insets) return 0;
    return Math.round([ insets.left, insets.top, insets.right, insets.bottom ][side] *
                      (window.devicePixelRatio || 1));
});

namespace App::Web {
namespace {

struct LoopState {
    GameApp* app = nullptr;
    std::function<bool()> frame;
    std::uint64_t syncedCommits = 0;
    int frames = 0;
    int glErrors = 0;
    std::string report;
};

LoopState& State() {
    static LoopState state;
    return state;
}

void Step(void*) {
    LoopState& s = State();
    if (!s.frame()) {
        if (s.app) s.app->CommitSaves();
        SyncSavesIfCommitted(*s.app);
        emscripten_cancel_main_loop();
    }
}

}  // namespace

void RunMainLoop(GameApp& app, std::function<bool()> frame) {
    LoopState& s = State();
    s.app = &app;
    s.frame = std::move(frame);
    // What the start wrote (a first start's new save) is copied on the first frame.
    s.syncedCommits = 0;
    // 0 frames per second: the browser's animation frames, paused while the tab is hidden.
    emscripten_set_main_loop_arg(Step, nullptr, 0, true);
    __builtin_unreachable();
}

void SyncSavesIfCommitted(GameApp& app) {
    LoopState& s = State();
    const std::uint64_t commits = app.prefs().CommitCount();
    if (commits == s.syncedCommits) return;
    s.syncedCommits = commits;
    BlocksteadSyncSaves();
}

void ApplySafeArea(Engine::Screen& screen) {
    const float l = static_cast<float>(BlocksteadSafeInset(0)),
                t = static_cast<float>(BlocksteadSafeInset(1));
    const float r = static_cast<float>(BlocksteadSafeInset(2)),
                b = static_cast<float>(BlocksteadSafeInset(3));
    if (l == 0 && t == 0 && r == 0 && b == 0) {
        screen.ClearSafeArea();
        return;
    }
    screen.SetSafeArea(
        {l, b, static_cast<float>(screen.width()) - l - r, static_cast<float>(screen.height()) - t - b});
}

void CountFrame(bool glError) {
    ++State().frames;
    if (glError) ++State().glErrors;
}

}  // namespace App::Web

// Called by the page.
extern "C" {

// The page is being hidden or left: whatever the tick wrote goes to disk and to browser storage now.
EMSCRIPTEN_KEEPALIVE void BlocksteadFlushSaves() {
    auto& s = App::Web::State();
    if (!s.app) return;
    s.app->CommitSaves();
    App::Web::SyncSavesIfCommitted(*s.app);
}

EMSCRIPTEN_KEEPALIVE void BlocksteadSyncSavesAgain() {
    BlocksteadSyncSaves();
}

// The game's state as JSON (the headless report plus frame and GL error counts); valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* BlocksteadReport() {
    auto& s = App::Web::State();
    if (!s.app) return "null";
    nlohmann::ordered_json report = App::BuildReport(*s.app, {}, s.frames);
    report["glErrors"] = s.glErrors;
    report["persistent"] = s.app->prefs().IsPersistent();
    report["commits"] = s.app->prefs().CommitCount();
    report["commitsCopied"] = s.syncedCommits;
    s.report = report.dump();
    return s.report.c_str();
}

// Where a UI object is, for a page or a test that taps it as a finger would: "[x, y]", the centre in
// drawable pixels from the bottom-left corner, or null when it is not on screen; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* BlocksteadScreenPointOf(const char* path) {
    auto& s = App::Web::State();
    if (!s.app || !path) return "null";
    Engine::Vector2 point;
    std::string error;
    if (!App::HeadlessInput(*s.app).ScreenPointOf(path, point, error)) return "null";
    s.report = nlohmann::json::array({point.x, point.y}).dump();
    return s.report.c_str();
}
}
