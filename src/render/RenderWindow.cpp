/*
 * Opens and closes an SDL window together with its OpenGL ES 3.0 context, and turns GL errors into
 * text. The headless check has to come before Open, because SDL reads the driver variable when its
 * video starts. Open acquires the video subsystem, window and context in that order, and Close
 * gives them back in reverse.
 */
#include "render/RenderWindow.h"

#include <SDL.h>

#include <cstdlib>

#include "render/Gl.h"

namespace Render {

std::string GlError() {
    GLenum e = glGetError();
    if (e == GL_NO_ERROR) return {};
    std::string text = "GL error 0x";
    const char* hex = "0123456789abcdef";
    // Writes four hex digits from the highest down: 0x0502 gives 0, 5, 0, 2.
    for (int shift = 12; shift >= 0; shift -= 4) text += hex[(e >> shift) & 0xF];
    // GL can hold several error flags; the rest are dropped so the next call reports only newer
    // errors.
    while (glGetError() != GL_NO_ERROR) {
    }
    return text;
}

RenderWindow::~RenderWindow() {
    Close();
}

bool RenderWindow::UseOffscreenDriverIfHeadless() {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    // A variable that is set but empty counts as not set, here and for the two displays below.
    if (chosen && *chosen) return false;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x && *x) || (wayland && *wayland)) return false;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    return true;
}

bool RenderWindow::Open(const Options& o, std::string& error) {
    // Through EGL on X11 too, so the desktop runs the same GL ES path as the offscreen driver.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL could not start its video: ") + SDL_GetError();
        return false;
    }
    // Set only once the start has succeeded, so Close never quits a subsystem this window did not
    // start.
    sdlStarted_ = true;
    // SDL applies these attributes when the window and context are created; set later they would
    // have no effect on them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                               o.height, flags);
    if (!window_) {
        error = std::string("SDL could not open a window: ") + SDL_GetError();
        Close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Under some X servers the swap interval cannot be set; the game runs regardless.
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    return true;
}

// The context goes before its window and the window before the subsystem. Clearing each handle
// lets this run after a partly failed Open and again from the destructor. Objects that free GL
// names, such as Framebuffer, must be destroyed earlier, while the context is still current.
void RenderWindow::Close() {
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    sdlStarted_ = false;
}

// Gives 0 x 0 when no window is open.
void RenderWindow::DrawableSize(int& width, int& height) const {
    width = height = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
}

void RenderWindow::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

std::string RenderWindow::Description() const {
    if (!context_) return "no context";
    auto str = [](GLenum e) {
        // glGetString can return null, for instance on an error, and a std::string must not be
        // built from that.
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_VERSION) + " on " + str(GL_RENDERER);
}

}  // namespace Render
