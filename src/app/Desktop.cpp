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
#include "app/PointerRouter.h"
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

// The window's input, turned into the engine's pointer events, the stick and the key axis.
class DesktopInput {
public:
    DesktopInput(GameApp& app, Render::RenderWindow& window)
        : app_(app), window_(window), router_(app.world().Module<Engine::EventSystem>(), app.joystick()) {}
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
            case SDL_QUIT:
                return false;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        focusChanged = true;
                        focused = false;
                        router_.CancelAll();
                        fingers_.clear();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        focusChanged = true;
                        focused = true;
                        break;
                    case SDL_WINDOWEVENT_LEAVE:
                        if (!router_.OwnsStick(kMouse))
                            app_.world().Module<Engine::EventSystem>().PointerCancel(kMouse);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    router_.Down(kMouse, MousePoint(e.button.x, e.button.y), Size());
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    router_.Move(kMouse, MousePoint(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    router_.Up(kMouse, MousePoint(e.button.x, e.button.y));
                break;
            case SDL_FINGERDOWN:
                router_.Down(FingerId(e.tfinger.fingerId, true), FingerPoint(e.tfinger.x, e.tfinger.y),
                             Size());
                break;
            case SDL_FINGERMOTION: {
                int id = FingerId(e.tfinger.fingerId, false);
                if (id >= 0) router_.Move(id, FingerPoint(e.tfinger.x, e.tfinger.y));
                break;
            }
            case SDL_FINGERUP: {
                int id = FingerId(e.tfinger.fingerId, false);
                if (id >= 0) router_.Up(id, FingerPoint(e.tfinger.x, e.tfinger.y));
                fingers_.erase(e.tfinger.fingerId);
                break;
            }
            case SDL_KEYDOWN:
                // Escape on a desktop, the back key on a phone (SDL reports it as AC Back).
                if (!e.key.repeat && (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
                                      e.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
                    Engine::AppLifecycle::Of(app_.world()).Back();
                break;
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                    pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                    SDL_GameControllerClose(it->second);
                    pads_.erase(it);
                }
                break;
            default:
                break;
        }
        return true;
    }

    // Keys and the gamepad's left stick, read once a frame.
    void PollAxes() {
        const Uint8* k = SDL_GetKeyboardState(nullptr);
        float x = 0, y = 0;
        if (k[SDL_SCANCODE_A] || k[SDL_SCANCODE_LEFT]) x -= 1;
        if (k[SDL_SCANCODE_D] || k[SDL_SCANCODE_RIGHT]) x += 1;
        if (k[SDL_SCANCODE_W] || k[SDL_SCANCODE_UP]) y += 1;
        if (k[SDL_SCANCODE_S] || k[SDL_SCANCODE_DOWN]) y -= 1;
        app_.joystick().SetKeyAxis({x, y});
        Engine::Vector2 pad{};
        for (auto& [id, controller] : pads_) {
            float px = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX) / 32767.f;
            float py = -SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY) / 32767.f;
            if (px * px + py * py > pad.sqrMagnitude()) pad = {px, py};
        }
        app_.joystick().SetGamepadAxis(pad);
    }

private:
    static constexpr int kMouse = PointerRouter::kMouse;

    Engine::Vector2 Size() const {
        int w = 0, h = 0;
        window_.DrawableSize(w, h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }
    // Window points to drawable pixels, origin at the bottom-left.
    Engine::Vector2 MousePoint(int x, int y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_.window(), &ww, &wh);
        Engine::Vector2 s = Size();
        return {x * s.x / std::max(1, ww), s.y - y * s.y / std::max(1, wh)};
    }
    Engine::Vector2 FingerPoint(float x, float y) const {
        Engine::Vector2 s = Size();
        return {x * s.x, s.y - y * s.y};
    }
    int FingerId(SDL_FingerID finger, bool create) {
        auto it = fingers_.find(finger);
        if (it != fingers_.end()) return it->second;
        if (!create) return -1;
        int id = 0;
        for (bool used = true; used; ++id) {
            used = false;
            for (auto& [f, n] : fingers_) used = used || n == id;
            if (!used) break;
        }
        fingers_[finger] = id;
        return id;
    }
    GameApp& app_;
    Render::RenderWindow& window_;
    PointerRouter router_;
    std::map<SDL_FingerID, int> fingers_;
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
    DesktopInput& input = session->input.emplace(app, window);
    input.OpenHaptics();
    DesktopAudio& audio = session->audio.emplace(app.world().Module<Engine::Audio::Sound>().mixer());

    int startW = 0, startH = 0;
    window.DrawableSize(startW, startH);
    Engine::Screen::Of(app.world()).SetSize(std::max(1, startW), std::max(1, startH));
    ApplySafeArea(Engine::Screen::Of(app.world()));
    RunSession& run = session->run.emplace(app);
    int& code = session->exitCode;
    if (!run.Begin(error, code)) return Fail(error, code);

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
            // The game pauses itself on the way out, so coming back shows the pause screen.
            Engine::AppLifecycle::Of(app.world()).SetFocused(focused);
        }
        if (focusChanged && !focused) {
            // The player may never come back (a phone kills paused apps): make every save durable now.
            app.CommitSaves();
        }
        auto now = Clock::now();
        float dt = std::min(kMaxFrameSeconds, std::chrono::duration<float>(now - last).count());
        last = now;

        int w = 0, h = 0;
        window.DrawableSize(w, h);
        if (w <= 0 || h <= 0) return true;
        Engine::Screen::Of(app.world()).SetSize(w, h);
        ApplySafeArea(Engine::Screen::Of(app.world()));
        if (focused) {
            input.PollAxes();
            // A script plays on its own clock, one fixed step a frame, as it does headless.
            if (run.HasScript() && !run.ScriptDone()) dt = RunSession::kFrameStep;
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
