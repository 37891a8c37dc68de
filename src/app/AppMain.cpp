#include "app/AppMain.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/Headless.h"
#include "engine/core/Log.h"

// The window comes with the renderer; a build without either runs headless only.
#if defined(BLOCKSTEAD_HAS_RENDER) && __has_include("app/Desktop.h")
#include "app/Desktop.h"
#define BLOCKSTEAD_WINDOW 1
#endif

namespace App {
namespace {

// A save folder for one run, removed when the run ends: headless and screenshot runs are trials,
// and must not move the player's real level or coins.
class ScratchDataDir {
public:
    bool Create(std::string& error) {
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "blockstead-scratch-XXXXXX").string();
        if (ec || !mkdtemp(pattern.data())) {
            error = "cannot make a scratch save folder in the temp folder; give --data-dir";
            return false;
        }
        path_ = pattern;
        return true;
    }
    ~ScratchDataDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

int RunApp(const std::vector<std::string>& args) {
    std::string error;
    auto options = ParseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "blockstead: %s\n", error.c_str());
        return kExitUsage;
    }
    if (options->help) {
        std::fputs(UsageText().c_str(), stdout);
        std::fflush(stdout);
        return kExitOk;
    }
#ifndef BLOCKSTEAD_WINDOW
    if (!options->screenshot.empty()) {
        std::fprintf(stderr, "blockstead: this build has no renderer, so --screenshot cannot shoot\n");
        return kExitUsage;
    }
#endif
    ScratchDataDir scratch;
    const bool trial = options->headless || !options->screenshot.empty();
    if (trial && options->dataDir.empty()) {
        if (!scratch.Create(error)) {
            std::fprintf(stderr, "blockstead: %s\n", error.c_str());
            return kExitFailed;
        }
        options->dataDir = scratch.path();
        Engine::Log::Info(
            "no --data-dir: this run plays a fresh scratch save, removed at exit (--data-dir "
            "DIR keeps one; the player's own save is never touched)");
    }
    // Inside a block so the game, which holds the save open, is gone before its folder is removed.
    {
#ifdef __EMSCRIPTEN__
        // The browser runs the frames after this returns: the game outlives the call.
        static GameApp app;
#else
        GameApp app;
#endif
        if (!app.Start(*options, error)) {
            std::fprintf(stderr, "blockstead: %s\n", error.c_str());
            return kExitFailed;
        }
#ifdef BLOCKSTEAD_WINDOW
        // A screenshot renders offscreen, with or without --headless.
        if (!options->headless || !options->screenshot.empty()) return RunDesktop(app);
#else
        if (!options->headless)
            std::fprintf(stderr, "blockstead: built without a window; running headless\n");
#endif
        return RunHeadless(app);
    }
}

}  // namespace App
