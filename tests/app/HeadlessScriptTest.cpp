#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/HeadlessScript.h"

using App::ScriptCommand;
using App::ScriptInput;
using App::ScriptPlayer;

namespace {

// Writes down every input with the frame it came in.
class RecordingInput final : public ScriptInput {
public:
    void SetJoystick(Engine::Vector2 d) override { Note("stick " + Num(d.x) + " " + Num(d.y)); }
    bool ScreenPointOf(const std::string& path, Engine::Vector2& point, std::string& error) override {
        auto it = points.find(path);
        if (it == points.end()) {
            error = "no UI object at \"" + path + "\"";
            return false;
        }
        point = it->second;
        return true;
    }
    void Pointer(Phase phase, Engine::Vector2 p) override {
        // Indexed by the numeric value of the phase, so the order here has to follow the order of
        // Phase.
        const char* names[] = {"down", "move", "up"};
        Note(std::string(names[static_cast<int>(phase)]) + " " + Num(p.x) + " " + Num(p.y));
    }
    void Back() override { Note("back"); }
    void SetFocused(bool focused) override { Note(focused ? "focus on" : "focus off"); }
    // Rounding to whole numbers keeps float noise out of the expected strings, but also hides
    // fractions: a stick at 0.4 would be logged as 0.
    static std::string Num(float v) { return std::to_string(static_cast<int>(std::lround(v))); }
    void Note(const std::string& what) { log.push_back(std::to_string(frame) + ": " + what); }

    std::map<std::string, Engine::Vector2> points;
    std::vector<std::string> log;
    // Moved on by the test after a step, not by the player; a test that forgets this stamps later
    // calls with the old frame.
    int frame = 0;
};

std::vector<ScriptCommand> Parse(const std::string& text) {
    std::string error;
    auto commands = App::ParseScript(text, 60, error);
    // An ASSERT can't be used in a function that returns a value, so a failed parse is reported
    // here and the test goes on with an empty list.
    EXPECT_TRUE(commands) << error;
    return commands ? *commands : std::vector<ScriptCommand>{};
}

}  // namespace

TEST(HeadlessScriptTest, PlaysTimedInputsFrameByFrame) {
    ScriptPlayer player(
        Parse("# walk up, then tap and drag\n"
              "joystick 0 2 0.05   # three frames, clamped to length 1\n"
              "wait 0.02\n"
              "\n"
              "  tap Canvas/Menu/Start Button\r\n"
              "drag Canvas/Cell 0 -> Canvas/Bench\n"));
    // At 60 frames a second 0.05 s is 3 frames and 0.02 s is 1.2, rounded to 1. A tap takes 2
    // (down, up) and a drag 14 (down, 12 moves, up).
    EXPECT_EQ(player.TotalFrames(), 3 + 1 + 2 + 14);
    RecordingInput input;
    input.points = {
        {"Canvas/Menu/Start Button", {10, 20}}, {"Canvas/Cell 0", {0, 0}}, {"Canvas/Bench", {120, 0}}};
    std::string error;
    for (; !player.Done(); ++input.frame) {
        // Ends the test if the player never reports that it is done, instead of looping forever.
        ASSERT_LT(input.frame, 100);
        ASSERT_TRUE(player.Step(input, error)) << error;
    }
    EXPECT_EQ(input.frame, player.TotalFrames());

    std::vector<std::string> expected{"0: stick 0 1", "3: stick 0 0", "4: down 10 20", "5: up 10 20",
                                      "6: down 0 0"};
    // The 120 pixels are split over 12 moves of 10, so the last one, on frame 18, is already at
    // the target before the release on frame 19.
    for (int i = 1; i <= 12; ++i)
        expected.push_back(std::to_string(6 + i) + ": move " + std::to_string(10 * i) + " 0");
    expected.push_back("19: up 120 0");
    EXPECT_EQ(input.log, expected);
}

// Done() turns true while the stick is still pushed, so a caller that stops there leaves it held;
// one more step sends the release.
TEST(HeadlessScriptTest, StickHeldByTheLastCommandIsLetGoAtTheNextStep) {
    ScriptPlayer player(Parse("joystick -1 0 0.01"));
    RecordingInput input;
    std::string error;
    ASSERT_TRUE(player.Step(input, error));
    EXPECT_TRUE(player.Done());
    input.frame = 1;
    ASSERT_TRUE(player.Step(input, error));
    EXPECT_EQ(input.log, (std::vector<std::string>{"0: stick -1 0", "1: stick 0 0"}));
}

TEST(HeadlessScriptTest, BackKeyAndFocusTakeAFrameEach) {
    ScriptPlayer player(Parse("focus off\nwait 0.02\nfocus on\nback\n"));
    EXPECT_EQ(player.TotalFrames(), 1 + 1 + 1 + 1);
    RecordingInput input;
    std::string error;
    for (; !player.Done(); ++input.frame) ASSERT_TRUE(player.Step(input, error)) << error;
    EXPECT_EQ(input.log, (std::vector<std::string>{"0: focus off", "2: focus on", "3: back"}));
}

TEST(HeadlessScriptTest, BadLinesAreRefusedWithTheirLineNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"wait\n", "line 1: wait needs"},
        {"wait -1", "line 1: wait needs"},
        {"wait 1/60", "line 1: wait needs"},
        {"\nwait nan", "line 2: wait needs"},
        {"joystick 1 0", "line 1: joystick needs X Y SECONDS"},
        {"joystick 1 x 2", "line 1: joystick needs"},
        {"tap", "line 1: tap needs"},
        {"drag A B", "line 1: drag needs FROM -> TO"},
        {"drag -> B", "line 1: drag needs"},
        {"# ok\nfly 3", "line 2: unknown command \"fly\""},
        {"back now", "line 1: back takes nothing"},
        {"focus", "line 1: focus needs on or off"},
        {"focus maybe", "line 1: focus needs on or off"},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(App::ParseScript(text, 60, error)) << text;
        // Searching from position 0 only matches at the start, so the message must begin with the
        // line number and not just contain it.
        EXPECT_EQ(error.rfind(message, 0), 0u) << text << " gave: " << error;
    }
}

TEST(HeadlessScriptTest, TapOnAMissingObjectStopsWithTheLine) {
    ScriptPlayer player(Parse("wait 0.01\ntap Canvas/Nothing"));
    RecordingInput input;
    std::string error;
    ASSERT_TRUE(player.Step(input, error));
    EXPECT_FALSE(player.Step(input, error));
    // The input supplies the text about the object and the player puts the line in front. The
    // failed lookup comes before any pointer call, so the log stays empty.
    EXPECT_EQ(error, "line 2: no UI object at \"Canvas/Nothing\"");
    EXPECT_TRUE(input.log.empty());
}

TEST(HeadlessScriptTest, ScriptsLongerThanTwoBillionFramesAreCountedInSixtyFourBits) {
    // 500 days of waiting: 2.6e9 frames, which used to sum to a negative int.
    std::string text;
    for (int i = 0; i < 500; ++i) text += "wait 86400\n";
    ScriptPlayer player(Parse(text));
    // The product is 2,592,000,000, above the int limit of 2,147,483,647; starting from int64_t
    // keeps the test's own multiplication from overflowing.
    EXPECT_EQ(player.TotalFrames(), int64_t{500} * 86400 * 60);
    EXPECT_FALSE(player.Done());
}

TEST(HeadlessScriptTest, DurationsBeyondADayOrNotFiniteAreRefusedWithTheLimit) {
    for (const char* text : {"wait 86401", "wait 1e300", "wait inf", "wait -inf", "joystick 1 0 1e39"}) {
        std::string error;
        EXPECT_FALSE(App::ParseScript(text, 60, error)) << text;
        EXPECT_NE(error.find("0 to 86400"), std::string::npos) << text << " gave: " << error;
    }
    // The limit itself is accepted: 86400 s gives 5,184,000 frames.
    EXPECT_EQ(Parse("wait 86400")[0].frames, 86400 * 60);
}

// Squaring 3e38 overflows a float, so a plain length would be infinite and dividing by it would
// give 0. A direction shorter than 1 keeps its length.
TEST(HeadlessScriptTest, AHugeStickDirectionIsClampedToLengthOneNotDropped) {
    const std::pair<const char*, Engine::Vector2> cases[] = {
        {"joystick 3e38 3e38 1", {0.70710677f, 0.70710677f}},
        {"joystick -3e38 0 1", {-1, 0}},
        {"joystick 0.5 0 1", {0.5f, 0}},
    };
    for (const auto& [text, expected] : cases) {
        auto commands = Parse(text);
        ASSERT_EQ(commands.size(), 1u) << text;
        EXPECT_NEAR(commands[0].direction.x, expected.x, 1e-5f) << text;
        EXPECT_NEAR(commands[0].direction.y, expected.y, 1e-5f) << text;
    }
}
