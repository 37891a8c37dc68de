#include "app/AppMain.h"

#include <cstdio>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/Headless.h"

// The window comes with the renderer; a build without either runs headless only.
#if defined(BLOCKSTEAD_HAS_RENDER) && __has_include("app/Desktop.h")
#include "app/Desktop.h"
#define BLOCKSTEAD_WINDOW 1
#endif

namespace App {

int RunApp(const std::vector<std::string>& args) {
    std::string error;
    auto options = ParseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    GameApp app;
    if (!app.Start(*options, error)) {
        std::fprintf(stderr, "blockstead: %s\n", error.c_str());
        return 1;
    }
#ifdef BLOCKSTEAD_WINDOW
    if (!options->headless) return RunDesktop(app);
#else
    if (!options->headless) std::fprintf(stderr, "blockstead: built without a window; running headless\n");
#endif
    return RunHeadless(app);
}

}  // namespace App
