#include <cstdio>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/Headless.h"

#ifdef BLOCKSTEAD_HAS_RENDER
#include "app/Desktop.h"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = App::ParseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    App::GameApp app;
    if (!app.Start(*options, error)) {
        std::fprintf(stderr, "blockstead: %s\n", error.c_str());
        return 1;
    }
#ifdef BLOCKSTEAD_HAS_RENDER
    if (!options->headless) return App::RunDesktop(app);
#else
    if (!options->headless) std::fprintf(stderr, "blockstead: built without a window; running headless\n");
#endif
    return App::RunHeadless(app);
}
