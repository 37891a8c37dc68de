#include "app/Headless.h"

#include <cstdio>

#include "engine/Log.h"

namespace App {

int RunHeadless(GameApp& app) {
    const AppOptions& o = app.options();
    int frames = 300;
    if (o.frames) frames = *o.frames;
    if (o.seconds) frames = static_cast<int>(*o.seconds * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i) {
        if (!app.Tick(1.f / 60.f)) {
            std::fprintf(stderr, "blockstead: %s\n", app.LoadError().c_str());
            return 1;
        }
    }
    app.CommitSaves();
    std::printf("blockstead: ran scene \"%s\" headless for %d frames (%.2f s of game time)\n", app.StartScene().c_str(),
                frames, app.world().time());
    return 0;
}

}  // namespace App
