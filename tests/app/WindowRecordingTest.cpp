/*
 * Proves that play recorded from a window can be replayed headless with the same result. Made-up
 * SDL events go through the window's input translation into the recording input of a running
 * session, which writes a frame-stamped script while the game prints state hashes. That script is
 * then run through the normal command line entry, and the hash lines of both runs must be equal. A
 * second test covers the script format alone: stamped lines, writing them back out, and refusals.
 * The recording counts game frames, not loop turns, so turns spent without focus leave no gap in
 * it.
 */
#include <gtest/gtest.h>

#if defined(BLOCKSTEAD_HAS_RENDER)

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppMain.h"
#include "app/DesktopWindowInput.h"
#include "app/GameApp.h"
#include "app/HeadlessInput.h"
#include "app/RunSession.h"
#include "app/bot/StateHash.h"
#include "characters/PlayerController.h"
#include "engine/core/Log.h"
#include "engine/input/Screen.h"
#include "support/ScratchDir.h"

namespace {

using Game::Scripts::Character::PlayerController;

// A high-density window: 270x480 points drawn at 540x960 pixels.
constexpr int kPointsWide = 270, kPointsHigh = 480, kPixelsWide = 540, kPixelsHigh = 960;

SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}
// Finger positions are fractions of the window measured from the top left: 0.25, 0.75 on 540x960
// pixels is recorded as 135, 240, with y counted from the bottom. The id stays the same so that
// down, moves and up belong to one touch.
SDL_Event Finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 77;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}
SDL_Event Escape() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    return e;
}

// Keeps only the lines that start with "t=", so other output can't make two runs differ. Each kept
// line ends in a newline, which lets the caller count lines by counting newlines.
std::string HashLines(const std::string& out) {
    std::istringstream in(out);
    std::string line, lines;
    while (std::getline(in, line))
        if (line.rfind("t=", 0) == 0) lines += line + "\n";
    return lines;
}

// The window's frame, as the window front end runs it, with SDL's events and the keyboard made up:
// a mouse click on PLAY, a finger dragged on the stick's half of the screen, the arrow keys, a gamepad's
// stick, the back key twice, the window losing focus for a few frames and coming back.
TEST(WindowRecordingTest, APersonsWindowInputsRecordedReplayHeadlessToTheSameHashesEverySecond) {
    ScratchDir files{"blockstead-window-record"};
    const auto script = files.path() / "window.txt";
    std::string hashes;
    float dragged = 0, steered = 0;
    {
        // This scope ends the recorded app and its session before the script is read and before
        // the replay starts an app of its own.
        App::GameApp app;
        App::AppOptions options;
        options.dataDir = files.path() / "window-save";
        options.record = script;
        options.hashes = true;
        std::string error;
        Engine::LogCapture quiet;
        ASSERT_TRUE(app.Start(options, error)) << error;
        Engine::Screen::Of(app.world()).SetSize(kPixelsWide, kPixelsHigh);
        App::RunSession run(app);
        int code = 0;
        ASSERT_TRUE(run.Begin(error, code)) << error;
        ASSERT_TRUE(run.RecordingPerson());
        App::ScriptInput& person = run.PersonInput();
        App::DesktopWindowInput window(person);
        window.SetGeometry({kPointsWide, kPointsHigh, kPixelsWide, kPixelsHigh});
        person.SetScreen({kPixelsWide, kPixelsHigh});

        // PLAY, in window points (origin top-left, half the pixels).
        Engine::Vector2 play;
        ASSERT_TRUE(App::HeadlessInput(app).ScreenPointOf("Menu Canvas/UIMenuScreen/Safe Area/Start", play, error))
            << error;
        // The lookup answers in pixels with y up from the bottom, while SDL's mouse uses points
        // with y down: a pixel y of 400 becomes (960 - 400) / 2 = 280.
        const int playX = static_cast<int>(play.x / 2), playY = static_cast<int>((kPixelsHigh - play.y) / 2);

        std::multimap<int, SDL_Event> events;  // by loop turn
        events.emplace(3, Mouse(SDL_MOUSEMOTION, playX, playY));
        events.emplace(4, Mouse(SDL_MOUSEBUTTONDOWN, playX, playY));
        events.emplace(6, Mouse(SDL_MOUSEBUTTONUP, playX, playY));
        events.emplace(60, Finger(SDL_FINGERDOWN, 0.25f, 0.75f));
        // The last of the 80 moves, on turn 140, ends at 0.33, 0.59, the same place where the
        // finger lifts on turn 150.
        for (int i = 1; i <= 80; ++i) events.emplace(60 + i, Finger(SDL_FINGERMOTION, 0.25f + 0.001f * i, 0.75f - 0.002f * i));
        events.emplace(150, Finger(SDL_FINGERUP, 0.33f, 0.59f));
        events.emplace(250, Escape());
        events.emplace(270, Escape());
        events.emplace(290, Window(SDL_WINDOWEVENT_FOCUS_LOST));
        events.emplace(295, Window(SDL_WINDOWEVENT_FOCUS_GAINED));
        events.emplace(330, Escape());
        // The keys let go on turn 200, the very turn the pad starts, so the recording has to hold
        // both changes on one frame, keys first.
        auto keys = [](int turn) { return turn >= 160 && turn < 200 ? Engine::Vector2{1, 0} : Engine::Vector2{}; };
        auto pad = [](int turn) { return turn >= 200 && turn < 240 ? Engine::Vector2{-0.5f, -0.75f} : Engine::Vector2{}; };

        Engine::Vector3 start, afterDrag;
        // Looks the player up anew on each call, so no pointer is kept from one frame to the next.
        auto playerAt = [&app] {
            return app.world().activeScene()->FindObjectOfType<PlayerController>()->transform().position();
        };
        // Lives outside the loop because the focus state has to last over the turns between losing
        // and regaining it.
        bool focused = true;
        ::testing::internal::CaptureStdout();
        for (int turn = 0; turn < 420; ++turn) {
            bool focusChanged = false;
            auto [from, to] = events.equal_range(turn);
            for (auto it = from; it != to; ++it) ASSERT_TRUE(window.Handle(it->second, focusChanged, focused));
            if (focusChanged) person.SetFocused(focused);
            person.SetScreen({kPixelsWide, kPixelsHigh});
            // Skips turns 290 to 294, so 420 turns make 415 frames. Turn 295 runs as frame 290,
            // which is why focus off and focus on carry the same stamp in the recording.
            if (!focused) continue;  // the window ticks no frame while it is away
            person.SetKeyAxis(keys(turn));
            person.SetGamepadAxis(pad(turn));
            ASSERT_TRUE(run.Frame(App::RunSession::kFrameStep, error, code)) << error;
            // The samples sit around the inputs: turn 59 is just before the finger lands, 155 is
            // after it lifts, and 245 is after keys and pad have both been let go.
            if (turn == 59) start = playerAt();
            if (turn == 155) dragged = Engine::Vector3::Distance(start, afterDrag = playerAt());
            if (turn == 245) steered = Engine::Vector3::Distance(afterDrag, playerAt());
        }
        hashes = HashLines(::testing::internal::GetCapturedStdout());
    }
    EXPECT_GT(dragged, 1.f) << "the finger on the stick walks the player";
    EXPECT_GT(steered, 1.f) << "so do the keys and the pad";
    std::ifstream in(script);
    std::stringstream text;
    text << in.rdbuf();
    const std::string recording = text.str();
    // A leading newline in a pattern pins it to the start of a line. Id -1 is the mouse click and
    // 0 the finger, whatever id SDL gave it.
    for (const char* line : {"\n@0 screen 540 960\n", " pointer down -1 ", "@60 pointer down 0 135 240\n",
                             " pointer move 0 ", "@160 keys 1 0\n", "@200 keys 0 0\n@200 pad -0.5 -0.75\n",
                             " back\n", "@290 pointer cancel\n@290 focus off\n@290 focus on\n", "\n@415\n"})
        EXPECT_NE(recording.find(line), std::string::npos) << line << " in\n" << recording;
    // Stops here if the hashes are absent, since two empty strings would pass the comparison
    // below.
    ASSERT_EQ(std::count(hashes.begin(), hashes.end(), '\n'), 6) << "415 frames: six whole seconds";

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The replay gets a save directory of its own, so nothing saved by the recorded run can change
    // how it starts.
    const int code = App::RunApp({"--replay", script.string(), "--data-dir", (files.path() / "replay-save").string()});
    const std::string replayed = HashLines(::testing::internal::GetCapturedStdout());
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(code, 0) << err;
    EXPECT_EQ(replayed, hashes);
}

// What the recorder writes reads back as the same commands, and where the window's inputs land on
// one frame they keep their order and take no frame of their own.
TEST(WindowRecordingTest, FrameStampedLinesPlayOnTheirFrameInTheirOrder) {
    std::string error;
    auto commands = App::ParseScript(
        "@0 screen 540 960 10 20 520.5 900\n"
        "@3 pointer down -1 10.25 20.5\n@3 back\n@3 focus off\n@3 focus on\n"
        "@4 keys 1 -1\n@4 pad 0.25 0.5\n@9 pointer up 0 1 2\n@9 pointer leave\n@9 pointer cancel\n@12\n",
        60, error);
    ASSERT_TRUE(commands) << error;
    App::ScriptPlayer player(*commands);
    // The bare @12 sets the length: the last inputs land on frame 9, and the script still runs to
    // 12.
    EXPECT_EQ(player.TotalFrames(), 12);
    std::string written;
    for (const auto& c : *commands) written += App::FormatScriptCommand(c, 60) + "\n";
    auto again = App::ParseScript(written, 60, error);
    ASSERT_TRUE(again) << error << "\n" << written;
    std::string rewritten;
    for (const auto& c : *again) rewritten += App::FormatScriptCommand(c, 60) + "\n";
    // Compares the two written texts rather than the commands, so a value that lost digits on the
    // way out and back would show up here.
    EXPECT_EQ(rewritten, written);

    // An unstamped tap fills frames 0 and 1, so the earliest stamp after it is @2. A stamped back
    // takes no frame, so after @5 another @5 would fit but @4 is too early.
    const std::pair<const char*, const char*> bad[] = {
        {"@5 back\n@4 back\n", "line 2: @4 comes before frame 5"},
        {"tap A\n@1 back\n", "line 2: @1 comes before frame 2"},
        {"@-1 back\n", "@ needs a frame number"},
        {"@x back\n", "@ needs a frame number"},
        {"pointer down -2 1 2\n", "pointer needs down|move|up ID X Y"},
        {"pointer press 0 1 2\n", "pointer needs"},
        {"pointer down 0 nan 2\n", "pointer needs"},
        {"keys 1\n", "keys needs X Y"},
        {"screen 0 960\n", "screen needs WIDTH HEIGHT"},
        {"screen 540 960 1 2 3\n", "screen needs WIDTH HEIGHT"},
    };
    for (const auto& [text, message] : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(App::ParseScript(text, 60, error));
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

}  // namespace

#endif
