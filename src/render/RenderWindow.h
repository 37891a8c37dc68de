#pragma once

#include <string>

struct SDL_Window;

namespace Render {

// An SDL window with an OpenGL ES 3.0 context. Without a display (no X server, no Wayland) the
// offscreen video driver gives the same context through EGL, so screenshots and tests run
// anywhere.
class RenderWindow {
public:
    struct Options {
        std::string title = "Blockstead";
        int width = 720;
        int height = 1280;
        bool resizable = true;
        bool hidden = false;
        bool vsync = true;

        // A small hidden window whose only job is to own a GL context (tests, benchmarks).
        static Options ContextOnly() {
            Options o;
            o.width = 64;
            o.height = 64;
            o.hidden = true;
            o.vsync = false;
            return o;
        }
    };

    RenderWindow() = default;
    ~RenderWindow();
    RenderWindow(const RenderWindow&) = delete;
    RenderWindow& operator=(const RenderWindow&) = delete;

    // Selects the offscreen video driver when no display is reachable and none was chosen.
    // Returns true when it did.
    static bool UseOffscreenDriverIfHeadless();

    bool Open(const Options& options, std::string& error);
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    SDL_Window* window() const { return window_; }
    // Size of the drawable in pixels (differs from the window size on high-density screens).
    void DrawableSize(int& width, int& height) const;
    void Swap();
    // "OpenGL ES 3.2 Mesa ..." and the renderer string, for the log.
    std::string Description() const;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool sdlStarted_ = false;
};

}  // namespace Render
