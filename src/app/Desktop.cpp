#include "app/Desktop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "app/DesktopAudio.h"
#include "app/DesktopWindowInput.h"
#include "app/RunSession.h"
#include "engine/audio/Sound.h"
#include "engine/core/Log.h"
#include "engine/input/AppLifecycle.h"
#include "engine/input/Haptics.h"
#include "engine/input/Joystick.h"
#include "engine/input/Screen.h"
#include "engine/ui/EventSystem.h"
#include "render/Framebuffer.h"
#include "render/ImageFile.h"
#include "render/RenderWindow.h"
#include "render/Renderer.h"

#ifdef __EMSCRIPTEN__
#include "app/WebPlatform.h"
#include "render/Gl.h"
#endif

namespace App {
namespace {

constexpr int kScreenshotFrames = 60;
#ifndef __EMSCRIPTEN__
// Until the main scene's installer sets the game's rate (a browser paces the frames itself).
constexpr int kDefaultFps = 60;
#endif
// A frame longer than this (a drag of the window, a debugger stop) counts as this long.
constexpr float kMaxFrameSeconds = 0.1f;

// The window's devices: its events go through DesktopWindowInput to the game (or the recorder in
// front of it); the keys and the gamepad's stick are read once a frame; controllers come and go.
class DesktopInput {
public:
    DesktopInput(GameApp& app, Render::RenderWindow& window, ScriptInput& sink)
        : app_(app), window_(window), sink_(sink), events_(sink) {}
    ~DesktopInput() {
        for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
        if (haptic_) SDL_HapticClose(haptic_);
        app_.haptics().SetDevice({});
        if (subsystems_) SDL_QuitSubSystem(subsystems_);
    }

    void OpenHaptics() {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) != 0) return;
        subsystems_ = SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC;
        for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
            SDL_Haptic* h = SDL_HapticOpen(i);
            if (h && SDL_HapticRumbleInit(h) == 0)
                haptic_ = h;
            else if (h)
                SDL_HapticClose(h);
        }
        // A medium pulse: half strength for a short moment, on whatever can rumble.
        app_.haptics().SetDevice([this] {
            for (auto& [id, pad] : pads_) SDL_GameControllerRumble(pad, 0x7fff, 0x7fff, 45);
            if (haptic_) SDL_HapticRumblePlay(haptic_, 0.5f, 45);
        });
    }

    // Returns false when the window asks to close.
    bool Handle(const SDL_Event& e, bool& focusChanged, bool& focused) {
        switch (e.type) {
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                    pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
                return true;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                    SDL_GameControllerClose(it->second);
                    pads_.erase(it);
                }
                return true;
            default:
                break;
        }
        DesktopWindowInput::Geometry g;
        SDL_GetWindowSize(window_.window(), &g.windowWidth, &g.windowHeight);
        window_.DrawableSize(g.drawableWidth, g.drawableHeight);
        events_.SetGeometry(g);
        return events_.Handle(e, focusChanged, focused);
    }

    // Keys and the gamepad's left stick, read once a frame.
    void PollAxes() {
        const Uint8* k = SDL_GetKeyboardState(nullptr);
        float x = 0, y = 0;
        if (k[SDL_SCANCODE_A] || k[SDL_SCANCODE_LEFT]) x -= 1;
        if (k[SDL_SCANCODE_D] || k[SDL_SCANCODE_RIGHT]) x += 1;
        if (k[SDL_SCANCODE_W] || k[SDL_SCANCODE_UP]) y += 1;
        if (k[SDL_SCANCODE_S] || k[SDL_SCANCODE_DOWN]) y -= 1;
        sink_.SetKeyAxis({x, y});
        Engine::Vector2 pad{};
        for (auto& [id, controller] : pads_) {
            float px = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX) / 32767.f;
            float py = -SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY) / 32767.f;
            if (px * px + py * py > pad.sqrMagnitude()) pad = {px, py};
        }
        sink_.SetGamepadAxis(pad);
    }

private:
    GameApp& app_;
    Render::RenderWindow& window_;
    ScriptInput& sink_;
    DesktopWindowInput events_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    SDL_Haptic* haptic_ = nullptr;
    Uint32 subsystems_ = 0;
};

// What the window's frames use, kept together so that it can outlive the call that opened it.
struct WindowSession {
    using Clock = std::chrono::steady_clock;
    // Destroyed in reverse: the run and the speakers stop, the input lets go of its devices, then
    // the renderer, then the window.
    Render::RenderWindow window;
    Render::Renderer renderer;
    std::optional<DesktopInput> input;
    std::optional<DesktopAudio> audio;
    std::optional<RunSession> run;
    Clock::time_point last, nextFrame;
    bool focused = true;
    int exitCode = kExitOk;
};

// Desktops have no notches; BLOCKSTEAD_SAFE_AREA="left,top,right,bottom" (insets in pixels) fakes
// a phone's, to check that the UI keeps clear of them.
void ApplySafeArea(Engine::Screen& screen) {
#ifdef __EMSCRIPTEN__
    // A phone's browser knows its notches.
    Web::ApplySafeArea(screen);
    return;
#endif
    const char* env = std::getenv("BLOCKSTEAD_SAFE_AREA");
    float l = 0, t = 0, r = 0, b = 0;
    if (!env || std::sscanf(env, "%f,%f,%f,%f", &l, &t, &r, &b) != 4) return;
    screen.SetSafeArea(
        {l, b, static_cast<float>(screen.width()) - l - r, static_cast<float>(screen.height()) - t - b});
}

// The screen's size and safe area as a script writes them.
ScriptInput::ScreenShape ShapeOf(const Engine::Screen& screen) {
    ScriptInput::ScreenShape shape;
    shape.width = screen.width();
    shape.height = screen.height();
    const Engine::ScreenRect area = screen.safeArea();
    shape.hasSafeArea = !(area == Engine::ScreenRect{0, 0, screen.size().x, screen.size().y});
    if (shape.hasSafeArea) {
        shape.safeX = area.x;
        shape.safeY = area.y;
        shape.safeWidth = area.width;
        shape.safeHeight = area.height;
    }
    return shape;
}

// Portrait 720x1280 by default; shrunk (keeping its shape) when the display is smaller.
void FitToDisplay(int& w, int& h) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    float k =
        std::min({1.f, usable.w * 0.95f / static_cast<float>(w), usable.h * 0.92f / static_cast<float>(h)});
    w = std::max(64, static_cast<int>(static_cast<float>(w) * k));
    h = std::max(64, static_cast<int>(static_cast<float>(h) * k));
}

// Where the platform has an X or Wayland display, SDL needs one of them; without, it would fall back
// to a driver that shows nothing and the game would run unseen until killed.
bool DisplayReachable() {
#if defined(__unix__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__) && !defined(__APPLE__)
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

constexpr const char* kNoDisplayHint =
    "run with --headless, or --screenshot FILE to render offscreen (SDL_VIDEODRIVER=offscreen forces a "
    "window without a display)";

int Fail(const std::string& message, int code = kExitFailed) {
    std::fprintf(stderr, "blockstead: %s\n", message.c_str());
    return code;
}

int RunScreenshot(GameApp& app) {
    const AppOptions& o = app.options();
    const bool offscreen = Render::RenderWindow::UseOffscreenDriverIfHeadless();
    Render::RenderWindow window;
    Render::RenderWindow::Options wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.hidden = !offscreen;
    wo.resizable = false;
    wo.vsync = false;
    std::string error;
    if (!window.Open(wo, error)) return Fail(error);
    Render::Renderer renderer;
    Render::Framebuffer target;
    if (!renderer.Init(error) || !target.Create(o.width, o.height, error)) return Fail(error);
    renderer.SetJoystick(&app.joystick());
    Engine::Screen::Of(app.world()).SetSize(o.width, o.height);
    ApplySafeArea(Engine::Screen::Of(app.world()));

    RunSession session(app);
    int code = kExitOk;
    if (!session.Begin(error, code)) return Fail(error, code);
    const int64_t frames = *session.FrameBudget(kScreenshotFrames);
    for (int64_t i = 0; i < frames; ++i)
        if (!session.Frame(RunSession::kFrameStep, error, code)) return Fail(error, code);
    // Only the state the run reached is shot: the frames before it need not be drawn.
    target.Bind();
    renderer.RenderFrame(app.world(), o.width, o.height);
    Render::PixelImage image = Render::Framebuffer::ReadPixels(o.width, o.height);
    Render::Framebuffer::BindDefault();
    app.CommitSaves();
    if (!Render::WritePng(o.screenshot, image, error)) return Fail(error);
    if (!session.WriteAudioDump(error)) return Fail(error);
    const auto& s = renderer.stats();
    const bool printed = session.PrintResults();
    std::fprintf(printed ? stderr : stdout,
                 "blockstead: wrote %s (%dx%d, %lld frames of \"%s\", %d draw calls, %d instances)\n",
                 o.screenshot.string().c_str(), o.width, o.height, static_cast<long long>(frames),
                 app.StartScene().c_str(),
                 s.drawCalls, s.instances);
    return kExitOk;
}

}  // namespace

int RunDesktop(GameApp& app) {
    if (!app.options().screenshot.empty()) return RunScreenshot(app);
    if (!DisplayReachable()) return Fail(std::string("no display found; ") + kNoDisplayHint);

    const AppOptions& o = app.options();
    // On the heap: in a browser this function returns before the frames start, and they use all of it.
    auto session = std::make_unique<WindowSession>();
    Render::RenderWindow& window = session->window;
    Render::RenderWindow::Options wo;
    wo.width = o.width;
    wo.height = o.height;
    std::string error;
#ifdef __EMSCRIPTEN__
    // The page's canvas sets the size; the window follows it.
    wo.resizable = true;
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        FitToDisplay(wo.width, wo.height);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Touches are fingers and the mouse is the mouse: neither pretends to be the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Android's back key opens the pause screen rather than leaving the game.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (!window.Open(wo, error)) return Fail(error + "; " + kNoDisplayHint);
    Render::Renderer& renderer = session->renderer;
    if (!renderer.Init(error)) return Fail(error);
    Engine::Log::Info("window: " + window.Description());
    renderer.SetJoystick(&app.joystick());
    DesktopAudio& audio = session->audio.emplace(app.world().Module<Engine::Audio::Sound>().mixer());

    int startW = 0, startH = 0;
    window.DrawableSize(startW, startH);
    Engine::Screen::Of(app.world()).SetSize(std::max(1, startW), std::max(1, startH));
    ApplySafeArea(Engine::Screen::Of(app.world()));
    RunSession& run = session->run.emplace(app);
    int& code = session->exitCode;
    if (!run.Begin(error, code)) return Fail(error, code);
    DesktopInput& input = session->input.emplace(app, window, run.PersonInput());
    input.OpenHaptics();
    // The screen the start scenes were laid out for, first in a recording.
    run.PersonInput().SetScreen(ShapeOf(Engine::Screen::Of(app.world())));

    using Clock = WindowSession::Clock;
    auto& last = session->last;
    auto& nextFrame = session->nextFrame;
    bool& focused = session->focused;
    last = nextFrame = Clock::now();
    // One frame; false once the window closes, the run has played its length or the game cannot go on.
    auto frame = [&]() -> bool {
        if (o.frames && run.framesPlayed() >= *o.frames) return false;
        if (o.seconds && app.world().time() >= *o.seconds) return false;
        if (run.QuitDue()) {
            run.Quit();
            return false;
        }
        bool focusChanged = false, running = true;
        SDL_Event e;
#ifndef __EMSCRIPTEN__
        // While paused, sleep until something happens instead of spinning (the browser pauses us itself).
        if (!focused && SDL_WaitEventTimeout(&e, 250)) running = input.Handle(e, focusChanged, focused);
#endif
        while (running && SDL_PollEvent(&e)) running = input.Handle(e, focusChanged, focused);
        if (!running) return false;
        if (focusChanged) {
            audio.SetPaused(!focused);
            // The game pauses itself on the way out, so coming back shows the pause screen; going, every
            // save is made durable (a phone may kill a paused app and the player never come back).
            run.PersonInput().SetFocused(focused);
        }
        auto now = Clock::now();
        float dt = std::min(kMaxFrameSeconds, std::chrono::duration<float>(now - last).count());
        last = now;

        int w = 0, h = 0;
        window.DrawableSize(w, h);
        if (w <= 0 || h <= 0) return true;
        {
            // The game's screen is set once the frame's events are handled, the same in a replay.
            Engine::Screen shape(app.world());
            shape.SetSize(w, h);
            ApplySafeArea(shape);
            run.PersonInput().SetScreen(ShapeOf(shape));
        }
        if (focused) {
            input.PollAxes();
            // A script plays on its own clock, one fixed step a frame, as it does headless; so does a
            // recorded run, so that its recording replays frame for frame.
            if ((run.HasScript() && !run.ScriptDone()) || run.RecordingPerson()) dt = RunSession::kFrameStep;
            std::string frameError;
            if (!run.Frame(dt, frameError, code)) {
                Fail(frameError);
                return false;
            }
        }
        Render::Framebuffer::BindDefault();
        renderer.RenderFrame(app.world(), w, h);
        window.Swap();
#ifdef __EMSCRIPTEN__
        Web::CountFrame(!Render::GlError().empty());
        Web::SyncSavesIfCommitted(app);
        (void)nextFrame;  // the browser paces the frames
#else
        // Hold the target frame rate: a vsync'd swap has already waited, otherwise sleep the rest.
        const int fps = app.world().targetFrameRate() > 0 ? app.world().targetFrameRate() : kDefaultFps;
        const auto period =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        nextFrame += period;
        now = Clock::now();
        if (nextFrame > now)
            std::this_thread::sleep_until(nextFrame);
        else if (now - nextFrame > period)
            nextFrame = now;  // fell behind (a slow frame, a pause): do not rush to catch up
#endif
        return true;
    };
#ifdef __EMSCRIPTEN__
    static std::unique_ptr<WindowSession> kept;
    kept = std::move(session);
    Web::RunMainLoop(app, frame);
#else
    while (frame()) {
    }
#endif
    app.CommitSaves();
    run.PrintResults();
    return code;
}

}  // namespace App
