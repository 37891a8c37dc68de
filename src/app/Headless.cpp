#include "app/Headless.h"

#include <cstdio>
#include <cstdlib>

#include "app/RunSession.h"
#include "engine/input/Screen.h"

namespace App {
namespace {

constexpr int kDefaultFrames = 5 * RunSession::kFramesPerSecond;

}  // namespace

int RunHeadless(GameApp& app) {
    const AppOptions& o = app.options();
    std::string error;
    int code = kExitOk;

    // The UI lays out for the screen the command line names, so scripted taps land where a finger would.
    Engine::Screen::Of(app.world()).SetSize(o.width, o.height);
    RunSession session(app);
    if (!session.Begin(error, code)) {
        std::fprintf(stderr, "blockstead: %s\n", error.c_str());
        return code;
    }
    const int64_t frames = *session.FrameBudget(kDefaultFrames);
    bool quit = false;
    for (int64_t i = 0; i < frames && !session.AutoplayDone(); ++i) {
        // --kill-after: the way a killed process ends, with no commit, no flush and no clean-up, but at
        // a moment of game time, so a test that kills the game always kills it at the same place.
        if (o.killAfter && app.world().time() >= *o.killAfter) std::_Exit(kExitKilled);
        if (session.QuitDue()) {
            session.Quit();
            quit = true;
            break;
        }
        if (!session.Frame(RunSession::kFrameStep, error, code)) {
            std::fprintf(stderr, "blockstead: %s\n", error.c_str());
            return code;
        }
    }
    app.CommitSaves();
    // Drawn stuck or not: a run that stalls is what the chart is most wanted for.
    if (!session.WritePlot(error)) {
        std::fprintf(stderr, "blockstead: %s\n", error.c_str());
        return kExitFailed;
    }
    if (o.autoplay && !session.AutoplayDone() && !quit) {
        std::fprintf(stderr, "blockstead: %s", session.AutoplayUnfinished().c_str());
        session.PrintResults();
        return kExitFailed;
    }
    if (!session.WriteAudioDump(error)) {
        std::fprintf(stderr, "blockstead: %s\n", error.c_str());
        return kExitFailed;
    }

    if (quit)
        std::fprintf(stderr, "blockstead: quit after %.2f s of game time (%lld frames), every save committed\n",
                     app.world().time(), static_cast<long long>(session.framesPlayed()));
    if (!session.PrintResults() && !quit)
        std::printf("blockstead: ran scene \"%s\" headless for %lld frames (%.2f s of game time)\n",
                    app.StartScene().c_str(), static_cast<long long>(session.framesPlayed()), app.world().time());
    std::fflush(stdout);
    return kExitOk;
}

}  // namespace App
