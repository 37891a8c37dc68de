/*
 * Runs the built program through the shell with different options and judges it only from outside,
 * by exit code, captured output and files written. Each test builds an argument string, often
 * around a small input script, and hands it to one runner that redirects both streams into the
 * scratch directory and reads them back. The cases cover headless, screenshot and windowed runs,
 * and the whole suite exists only when the program's path is compiled in.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/ScratchDir.h"

#ifdef BLOCKSTEAD_APP
namespace {

namespace fs = std::filesystem;

// The game as a person starts it: a real process, its exit code, its stdout and stderr.
class FrontEndTest : public ::testing::Test {
protected:
    ScratchDir scratch{"blockstead-front"};
    // Built from the member above, so it must stay declared after it: members are initialised in
    // declaration order.
    fs::path dir = scratch.path();

    struct Result {
        int code = -1;
        std::string out, err;
        nlohmann::json Report() const {
            // With exceptions turned off, bad JSON gives a discarded value, so the failure can
            // show both streams instead of ending in a parse exception.
            auto j = nlohmann::json::parse(out, nullptr, false);
            EXPECT_FALSE(j.is_discarded()) << "stdout is not one JSON report: " << out << err;
            return j;
        }
    };

    // `env` goes before the program (variables to set or -u to unset); the demo scene's assets.
    Result Run(const std::string& env, const std::string& args) {
        const std::string command = "env " + env + " '" + BLOCKSTEAD_APP + "' --assets '" +
                                    BLOCKSTEAD_TEST_ASSETS + "' --data-dir '" + (dir / "data").string() +
                                    "' " + args + " > '" + (dir / "out").string() + "' 2> '" +
                                    (dir / "err").string() + "'";
        Result r;
        const int status = std::system(command.c_str());
        // The status from the shell packs more than the exit code, so it has to be unpacked. -1
        // lies outside the 0 to 255 a process can return, so it matches no expected code.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // The next run overwrites both files, so their text is copied into the result now. That
        // lets a test compare two runs.
        r.out = Read(dir / "out");
        r.err = Read(dir / "err");
        return r;
    }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path Script(const std::string& text) {
        fs::path file = dir / "script.txt";
        // The temporary stream closes at the end of this statement, which puts the text on disk
        // before the program is started to read it.
        std::ofstream(file) << text;
        return file;
    }
};

constexpr const char* kOffscreen = "SDL_VIDEODRIVER=offscreen";
// Removes all three variables, so neither a desktop session nor a preset driver can supply a
// display.
constexpr const char* kNoDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";

TEST_F(FrontEndTest, ScreenshotPlaysTheScriptAndReportsLikeHeadless) {
    // A tap on the first line: the UI is there at time zero in every mode.
    const fs::path script = Script("tap HUD/Safe Area/Coins\nwait 0.5\n");
    const fs::path png = dir / "shot.png";
    Result r = Run(kNoDisplay, "--scene demo --script '" + script.string() + "' --screenshot '" +
                                   png.string() + "' --report");
    ASSERT_EQ(r.code, 0) << r.err;
    // The tap accounts for 2 frames, and waiting 0.5 s at 60 frames a second for 30 more.
    EXPECT_EQ(r.Report()["frames"], 2 + 30) << "the run lasts as long as the script";
    EXPECT_TRUE(fs::exists(png));

    Result headless = Run("", "--headless --scene demo --script '" + script.string() + "' --report");
    ASSERT_EQ(headless.code, 0) << headless.err;
    EXPECT_EQ(headless.Report(), r.Report()) << "same options, same report in every mode";
}

TEST_F(FrontEndTest, ScreenshotRefusesABadScriptBeforeShooting) {
    const fs::path script = Script("wait 1\nfly away\n");
    const fs::path png = dir / "shot.png";
    Result r = Run(kNoDisplay,
                   "--scene demo --script '" + script.string() + "' --screenshot '" + png.string() + "'");
    EXPECT_EQ(r.code, 2);
    // The first script line is valid, so the message must count lines from 1 to name the second.
    EXPECT_NE(r.err.find("line 2: unknown command \"fly\""), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(png));
}

TEST_F(FrontEndTest, HeadlessScreenshotShootsOffscreen) {
    const fs::path png = dir / "shot.png";
    Result r = Run(kNoDisplay, "--headless --scene demo --frames 3 --screenshot '" + png.string() + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(png));
    EXPECT_NE(r.out.find("wrote"), std::string::npos) << r.out;
}

TEST_F(FrontEndTest, WindowEndsOnFramesOrSecondsAndReports) {
    Result frames = Run(kOffscreen, "--scene demo --frames 12 --report");
    ASSERT_EQ(frames.code, 0) << frames.err;
    EXPECT_EQ(frames.Report()["frames"], 12);

    Result seconds = Run(kOffscreen, "--scene demo --seconds 0.3 --report");
    ASSERT_EQ(seconds.code, 0) << seconds.err;
    EXPECT_GE(seconds.Report()["seconds"].get<double>(), 0.3);
    // The upper bound leaves 0.2 s for running past the requested time.
    EXPECT_LT(seconds.Report()["seconds"].get<double>(), 0.5);

    // A script in the window plays on the fixed step, as it does headless.
    const fs::path script = Script("tap HUD/Safe Area/Coins\nwait 0.2\n");
    // The UI list shares stdout with the report here, so the output is searched as text; parsing
    // it whole as JSON would fail.
    Result scripted =
        Run(kOffscreen, "--scene demo --frames 14 --script '" + script.string() + "' --report --list-ui");
    ASSERT_EQ(scripted.code, 0) << scripted.err;
    EXPECT_NE(scripted.out.find("\nHUD/Safe Area/Coins\tdemo "), std::string::npos) << scripted.out;
    // 14 fixed steps of 1/60 s are 0.2333 s: 2 for the tap and 12 for the 0.2 s wait.
    EXPECT_NE(scripted.out.find("\"seconds\":0.233"), std::string::npos) << scripted.out;
}

TEST_F(FrontEndTest, NoDisplaySaysSoAndFails) {
    Result r = Run(kNoDisplay, "--scene demo --frames 5");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("no display found"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

}  // namespace
#endif
