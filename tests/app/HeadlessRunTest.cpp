/*
 * Drives the app through its command line and judges it by exit code, stdout and stderr. The
 * fixture gives a test its own scratch folder; Run calls App::RunApp in this process with both
 * streams captured, and RunResult::Report parses stdout as JSON. Runs that share a data folder
 * continue the same save, which several tests rely on and others avoid with separate folders.
 * TouchProbe records the touches a scripted scene receives, and ReadWav decodes an audio dump so
 * its samples can be measured.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppMain.h"
#include "app/HeadlessScript.h"
#include "app/GameApp.h"
#include "app/HeadlessInput.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/di/Container.h"
#include "engine/input/Joystick.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/ui/PointerEventData.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

// Counts what a finger does to its object.
class TouchProbe final : public Engine::Component,
                         public Engine::IPointerClickHandler,
                         public Engine::IBeginDragHandler,
                         public Engine::IDragHandler,
                         public Engine::IEndDragHandler,
                         public Engine::IDropHandler {
public:
    // Static because the probes are created from scene data during the run and the test holds no
    // pointer to them. It outlives a run, so a test clears it first.
    static inline std::vector<std::string> journal;

    void OnPointerClick(const Engine::PointerEventData&) override { Note("click"); }
    void OnBeginDrag(const Engine::PointerEventData&) override { Note("begin drag"); }
    // Left out of the journal, so the expected list does not depend on how many moves a drag
    // reports.
    void OnDrag(const Engine::PointerEventData&) override {}
    void OnEndDrag(const Engine::PointerEventData&) override { Note("end drag"); }
    void OnDrop(const Engine::PointerEventData&) override { Note("drop"); }

private:
    // Puts the object's name first, as in "Cell: begin drag", so one list shows the order of
    // events across several objects.
    void Note(const std::string& what) { journal.push_back(gameObject().name() + ": " + what); }
};

struct RunResult {
    int code = 0;
    std::string out;
    std::string err;
    // Parsing is told not to throw: bad text becomes a discarded value and a failed expectation
    // that prints it. Text after the JSON fails as well. The expectation does not stop the caller,
    // so check the exit code before using the report.
    nlohmann::json Report() const {
        auto j = nlohmann::json::parse(out, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << "stdout is not one JSON report: " << out;
        return j;
    }
};

class HeadlessRunTest : public ::testing::Test {
protected:
    // Declaration order matters here: dir is built from scratch, and data from dir. Setting data
    // names a folder without creating it.
    ScratchDir scratch{"blockstead-run"};
    fs::path dir = scratch.path();
    fs::path data = dir / "data";

    // remove_all accepts a path that does not exist, so a test that created nothing ends cleanly
    // too.
    void TearDown() override { fs::remove_all(dir); }

    // The arguments start after the program name. GoogleTest allows one capture per stream at a
    // time, so both are collected before returning and calls to Run must not be nested.
    RunResult Run(std::vector<std::string> args) {
        RunResult r;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        r.code = App::RunApp(args);
        r.out = ::testing::internal::GetCapturedStdout();
        r.err = ::testing::internal::GetCapturedStderr();
        return r;
    }
    // A private copy of the game's assets to break or extend.
    fs::path CopyAssets() {
        fs::path assets = dir / "assets";
        // A recursive copy creates the assets folder itself but not its parent, so the parent is
        // made first.
        fs::create_directories(dir);
        fs::copy(App::DefaultAssetsDir(), assets, fs::copy_options::recursive);
        return assets;
    }
    // Replaces the file's whole content. The folder must exist already, as opening a stream does
    // not create one.
    void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
};

}  // namespace

// Registers the probe so that scene JSON can name it as a component type.
BLOCKSTEAD_COMPONENT(TouchProbe)

TEST_F(HeadlessRunTest, NewUserRunsTwiceAndTheSecondRunCountsTheSecondLevelLoad) {
    // Both runs use one data folder. The saved level stays 0, while realLevel counts loads and so
    // equals the run number: 1, then 2.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        RunResult r = Run({"--headless", "--seconds", "5", "--data-dir", data.string(), "--report"});
        ASSERT_EQ(r.code, 0) << r.err;
        nlohmann::json report = r.Report();
        // 5 seconds at 60 frames a second.
        EXPECT_EQ(report["frames"], 300);
        EXPECT_EQ(report["scenes"], (nlohmann::json{"main", "level1"}));
        EXPECT_EQ(report["level"], 0);
        EXPECT_EQ(report["realLevel"], run);
        EXPECT_EQ(report["coins"], 0);
        EXPECT_EQ(report["inventory"], (nlohmann::json{{"Wood", 3}}));
        EXPECT_EQ(report["buildings"], nlohmann::json::array());
        // One event in the second run too: the first run's level_start is not reported again.
        ASSERT_EQ(report["events"].size(), 1u);
        EXPECT_EQ(report["events"][0]["name"], "level_start");
        EXPECT_EQ(report["events"][0]["params"]["level_number"], run);
    }
}

TEST_F(HeadlessRunTest, TheAnalyticsQueueHasAFileOfItsOwnAndItsDamageCostsNoProgress) {
    ASSERT_EQ(Run({"--headless", "--frames", "3", "--data-dir", data.string(), "--save-counter"}).code, 0);
    ASSERT_TRUE(fs::exists(data / "analytics.db"));
    {
        // The block closes this connection before the next run opens the same folder.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((data / "prefs.db").c_str(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE name = 'analytics_queue'", -1, &s, nullptr);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        // sqlite_master lists the tables of a database. A count gives one row even when nothing
        // matches, so the row is asserted above and its value, zero, shows that the queue has no
        // table among the preferences.
        EXPECT_EQ(sqlite3_column_int(s, 0), 0);
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
    // Plain text lacks the SQLite header, so the file cannot be read as a database.
    Write(data / "analytics.db", "not a database at all");
    RunResult r = Run({"--headless", "--frames", "3", "--data-dir", data.string(), "--save-counter", "--report"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("Analytics queue file"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Preferences file"), std::string::npos) << r.err;
    // The second load counts as 2, which shows that the first run's save was read in spite of the
    // damaged queue.
    EXPECT_EQ(r.Report()["realLevel"], 2);
}

TEST_F(HeadlessRunTest, EverySavedLevelLoadsItsSceneWithoutAWarning) {
    // There are three level scenes, so saved level 3 wraps round to the first.
    const std::vector<std::string> expected{"level1", "level2", "level3", "level1"};
    for (int level = 0; level < 4; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        // A folder for each level keeps what one run saves out of the next.
        fs::path where = dir / std::to_string(level);
        {
            // Plants the level in the preferences before the app starts. It must be committed, and
            // the block ends the test's own handle before the run opens the file.
            auto prefs = Engine::SqlitePrefs::Open(Engine::PrefsFile(where));
            prefs->SetInt("Level", level);
            prefs->Commit();
        }
        RunResult r = Run({"--headless", "--frames", "3", "--data-dir", where.string(), "--report"});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.Report()["scenes"], (nlohmann::json{"main", expected[level]}));
        // A level never played starts from the default inventory, which is normal: nothing warns.
        EXPECT_EQ(r.err.find("[warning]"), std::string::npos) << r.err;
    }
}

TEST_F(HeadlessRunTest, AdminSwitchesFromTheCommandLineSupplyCoinsAndWood) {
    RunResult r = Run({"--headless", "--seconds", "3", "--data-dir", data.string(), "--admin",
                       "--unlimited-gold", "--report", "--seed", "5"});
    ASSERT_EQ(r.code, 0) << r.err;
    nlohmann::json report = r.Report();
    // Lower bounds rather than exact sums: at least 100 coins, and more than 3 + 180 / 9 = 23
    // wood, where 3 is what a new user starts with and 180 is the number of frames in 3 seconds.
    EXPECT_GE(report["coins"].get<int>(), 2 * 50);
    EXPECT_GT(report["inventory"]["Wood"].get<int>(), 3 + 3 * 60 / 9);
    EXPECT_FALSE(report["inventory"].contains("Rock")) << "no zone is open";
}

TEST_F(HeadlessRunTest, SameSeedGivesTheSameRun) {
    // A separate data folder for each call, or the second run would continue the first one's save.
    // The whole of stdout is compared, so nothing in the report may depend on the folder or the
    // clock.
    auto once = [&](const std::string& where) {
        RunResult r = Run({"--headless", "--frames", "200", "--data-dir", (dir / where).string(), "--admin",
                           "--unlimited-gold", "--report", "--seed", "42"});
        // An expectation, because GoogleTest's ASSERT macros return without a value and cannot be
        // used in a lambda that returns a string.
        EXPECT_EQ(r.code, 0) << r.err;
        return r.out;
    };
    EXPECT_EQ(once("a"), once("b"));
}

TEST_F(HeadlessRunTest, LoadErrorsStopTheRunWithAMessage) {
    fs::path assets = CopyAssets();
    struct Case {
        const char* what;
        fs::path file;
        std::string text;
        // A fragment to look for in stderr, not the full message.
        const char* message;
    };
    const Case cases[] = {
        {"a broken level scene", assets / "scenes/level1.json", "{\"objects\": [", "level1"},
        {"a scene list naming no scene", assets / "config/scenes.json",
         R"({"SceneNames": ["level1", "nowhere"], "IsOverride": false, "OverrideName": ""})",
         "scene list: SceneNames[1]: no scene named \"nowhere\""},
        {"a scene list naming a path", assets / "config/scenes.json",
         R"({"SceneNames": ["../scenes/level1"], "IsOverride": false, "OverrideName": ""})",
         "../scenes/level1"},
        {"a broken catalogue", assets / "config/inventory.json", "[", "inventory.json"},
    };
    // A file is broken, tried and put back before the next case, so one case's damage cannot cause
    // another's message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string original;
        {
            // The block closes the file before it is written over.
            std::ifstream in(c.file);
            original.assign(std::istreambuf_iterator<char>(in), {});
        }
        Write(c.file, c.text);
        RunResult r =
            Run({"--headless", "--frames", "10", "--data-dir", data.string(), "--assets", assets.string()});
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Errors belong on stderr; stdout stays empty when the start fails.
        EXPECT_EQ(r.out, "");
        Write(c.file, original);
    }
    // Shows that the failures came from the planted damage and not from the copy, and that the
    // failed starts left the shared data folder usable.
    RunResult ok =
        Run({"--headless", "--frames", "10", "--data-dir", data.string(), "--assets", assets.string()});
    EXPECT_EQ(ok.code, 0) << "the restored copy runs: " << ok.err;
}

TEST_F(HeadlessRunTest, BadScriptOrCommandLineIsRefusedWithOneUsageCode) {
    fs::create_directories(dir);
    Write(dir / "bad.txt", "wait 1\njump 3\n");
    // This one parses. It fails on looking the path up in the UI, yet ends with the same code as a
    // script that cannot be parsed.
    Write(dir / "missing.txt", "tap Canvas/Nothing Here\n");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const std::string d = data.string();
    // The limit on seconds is 365 x 86400 = 31536000, and 4e7 is about 463 days. Infinity and NaN
    // are tried apart from large numbers, since NaN compares false with both ends of a range.
    const Case cases[] = {
        {{"--headless", "--data-dir", d, "--script", (dir / "bad.txt").string()},
         "line 2: unknown command \"jump\""},
        {{"--headless", "--data-dir", d, "--script", (dir / "none.txt").string()}, "cannot read script"},
        {{"--headless", "--data-dir", d, "--script", (dir / "missing.txt").string()},
         "line 1: no UI object at \"Canvas/Nothing Here\""},
        {{"--headless", "--seconds", "1", "--frames", "3"}, "not both"},
        // Beyond a year of game time, or not a number at all: refused, not run as zero or negative frames.
        {{"--headless", "--seconds", "4e7"}, "--seconds needs a number of seconds from 0 to 31536000"},
        {{"--headless", "--seconds", "1e300"}, "from 0 to 31536000"},
        {{"--headless", "--seconds", "inf"}, "from 0 to 31536000"},
        {{"--headless", "--seconds", "nan"}, "from 0 to 31536000"},
        {{"--headless", "--frames"}, "--frames needs a value"},
        {{"--headless", "--jump"}, "unknown argument \"--jump\""},
        // The bot's and the replay's options only where they mean something.
        {{"--headless", "--plot", (dir / "p.png").string()}, "--plot draws what --autoplay played"},
        {{"--hashes"}, "for headless runs"},
        {{"--headless", "--record", (dir / "r.txt").string()}, "--record writes down what --autoplay plays"},
        {{"--record", (dir / "r.txt").string(), "--script", (dir / "bad.txt").string()}, "a --script already is"},
        {{"--headless", "--quit-after", "-1"}, "--quit-after needs a number of seconds"},
        {{"--headless", "--kill-after", "soon"}, "--kill-after needs a number of seconds"},
        {{"--kill-after", "1"}, "--kill-after is for headless runs"},
        {{"--replay", (dir / "bad.txt").string(), "--autoplay"}, "--autoplay plays headless and without a --script"},
        {{"--headless", "--dump-state", "-1"}, "--dump-state needs a whole non-negative number"},
        {{"--headless", "--autoplay", "--levels", "-1"}, "--levels needs a whole number of levels from 0 to 1000"},
        {{"--headless", "--autoplay", "--levels", "two"}, "from 0 to 1000"},
        {{"--headless", "--levels", "2"}, "--levels counts the levels --autoplay plays"},
        {{"--headless", "--data-dir", d, "--expect-hashes", (dir / "bad.txt").string()}, "holds no \"t=S hash=H\" lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        RunResult r = Run(c.args);
        EXPECT_EQ(r.code, App::kExitUsage);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // A scene name that is a path ends with the failure code, unlike the usage errors above.
    RunResult r = Run({"--headless", "--scene", "../main", "--data-dir", d});
    EXPECT_EQ(r.code, App::kExitFailed);
    EXPECT_NE(r.err.find("not a plain name"), std::string::npos) << r.err;
}

TEST_F(HeadlessRunTest, HelpListsEveryOptionOnStdout) {
    RunResult r = Run({"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    // The line break and two spaces tie the name to the start of a help entry, so a mention inside
    // another option's text does not count.
    for (const char* option :
         {"--headless", "--screenshot", "--frames", "--seconds", "--script", "--report", "--list-ui", "--levels",
          "--data-dir", "--assets", "--scene", "--seed", "--size", "--admin", "--unlimited-gold", "--help"})
        EXPECT_NE(r.out.find("\n  " + std::string(option)), std::string::npos) << option;
}

// Runs without --data-dir are trials: they play a scratch save and leave neither it nor the real one.
TEST_F(HeadlessRunTest, RunsWithoutADataFolderLeaveTheRealSaveAlone) {
    // The temporary folder has to exist before TMPDIR points at it; the home folder is
    // deliberately not created.
    fs::create_directories(dir / "tmp");
    struct Env {
        const char* name;
        std::string value;
        std::string old;
        // Tells an unset variable from one set to an empty string, so the restore can remove the
        // first and write back the second.
        bool had;
    } env[] = {{"TMPDIR", (dir / "tmp").string(), "", false},
               {"XDG_DATA_HOME", (dir / "home").string(), "", false}};
    for (Env& e : env) {
        const char* v = std::getenv(e.name);
        e.had = v != nullptr;
        // Copied before the variable is changed, because setenv may invalidate the pointer that
        // getenv returned.
        if (v) e.old = v;
        ::setenv(e.name, e.value.c_str(), 1);
    }
    for (int run = 1; run <= 2; ++run) {
        RunResult r = Run({"--headless", "--frames", "3", "--report"});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.Report()["realLevel"], 1) << "every trial starts fresh";
        EXPECT_NE(r.err.find("scratch save"), std::string::npos) << r.err;
    }
    for (Env& e : env) e.had ? (void)::setenv(e.name, e.old.c_str(), 1) : (void)::unsetenv(e.name);
    // Nothing in the test creates this folder, so its mere existence would mean a run wrote there.
    // The temporary one was created above and has to be empty again.
    EXPECT_FALSE(fs::exists(dir / "home")) << "the real save was touched";
    EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "the scratch save was left behind";
}

TEST_F(HeadlessRunTest, ScriptTapsAndDragsUIObjectsByPath) {
    fs::path assets = CopyAssets();
    // Builds a 120 by 120 object carrying a probe. Positions count from the canvas centre: Start
    // at (0, 300) is listed below at (360, 940), which puts the centre at (360, 640), and Cell at
    // (-200, -300) comes out at (160, 340).
    auto element = [](const char* name, int x, int y) {
        return std::string(R"({"name": ")") + name +
               R"(", "components": [{"type": "RectTransform", "anchoredPosition": [)" + std::to_string(x) +
               ", " + std::to_string(y) +
               R"(], "sizeDelta": [120, 120]}, {"type": "Image"}, {"type": "TouchProbe"}]})";
    };
    // Replaces the main scene in the copied assets with an installer and a canvas holding the
    // three probes, so the script's paths have known targets.
    Write(assets / "scenes/main.json",
          R"({"objects": [{"name": "Services", "components": [{"type": "MenuSceneInstaller"}]},
             {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
              element("Start", 0, 300) + ", " + element("Cell", -200, -300) + ", " +
              element("Bench", 200, -300) + "]}]}");
    // The first line plays at time zero: the UI is there and laid out before it.
    Write(dir / "play.txt", "tap Canvas/Start\nwait 0.1\ndrag Canvas/Cell -> Canvas/Bench\n");
    TouchProbe::journal.clear();
    RunResult r = Run({"--headless", "--data-dir", data.string(), "--assets", assets.string(), "--script",
                       (dir / "play.txt").string(), "--list-ui"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The order is part of the check: the bench hears the drop before the cell hears its drag end.
    EXPECT_EQ(TouchProbe::journal, (std::vector<std::string>{"Start: click", "Cell: begin drag",
                                                             "Bench: drop", "Cell: end drag"}));
    // --list-ui names what a script can take: the paths, where they are and what they answer.
    EXPECT_EQ(r.out.rfind("Canvas/Start\tmain (360, 940) 120x120 tap,drag,drop\n"
                          "Canvas/Cell\tmain (160, 340) 120x120 tap,drag,drop\n"
                          "Canvas/Bench\tmain (560, 340) 120x120 tap,drag,drop\n",
                          0),
              0u)
        << r.out;
}

TEST_F(HeadlessRunTest, ScriptStickReachesTheJoystickThePlayerReads) {
    // Starts the app directly rather than through Run, because the joystick has to be fetched from
    // the running app's container.
    App::GameApp app;
    App::AppOptions options;
    options.headless = true;
    options.dataDir = data;
    std::string error;
    ASSERT_TRUE(app.Start(options, error)) << error;
    auto* stick = app.world().ProjectContainer().Resolve<Engine::Joystick>();
    ASSERT_NE(stick, nullptr);
    App::HeadlessInput input(app);
    // This vector has length 1 (0.36 + 0.64), so limiting the stick to the unit circle would leave
    // it unchanged.
    input.SetJoystick({0.6f, -0.8f});
    EXPECT_FLOAT_EQ(stick->Direction().x, 0.6f);
    EXPECT_FLOAT_EQ(stick->Direction().y, -0.8f);
    // A zero vector lets the stick go; it must read exactly zero afterwards.
    input.SetJoystick({});
    EXPECT_EQ(stick->Direction().magnitude(), 0.f);
}

namespace {

struct Wav {
    int rate = 0, channels = 0, bits = 0;
    std::vector<std::int16_t> samples;
};

// Accepts one layout: a 44-byte header with the format block at 8, the data block at 36 and format
// tag 1, plain PCM. Both stored sizes must agree with the file, its length less 8 and less 44.
// Anything else, an unreadable file included, gives nullopt.
std::optional<Wav> ReadWav(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Joins four bytes with the lowest first: 44 AC 00 00 in hex gives 0xAC44, or 44100. Going
    // through unsigned char keeps bytes from 0x80 up from being sign-extended, and the top byte is
    // widened before its shift so that it cannot overflow an int.
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]) |
                                          static_cast<unsigned char>(bytes[at + 1]) << 8 |
                                          static_cast<unsigned char>(bytes[at + 2]) << 16 |
                                          static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24);
    };
    auto u16 = [&](std::size_t at) { return static_cast<int>(u32(at) & 0xffff); };
    // The length is tested first, so the header reads that follow it stay inside the string.
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") || bytes.compare(8, 8, "WAVEfmt ") ||
        bytes.compare(36, 4, "data") || u16(20) != 1 || u32(4) != bytes.size() - 8 || u32(40) != bytes.size() - 44)
        return std::nullopt;
    Wav w;
    w.channels = u16(22);
    w.rate = static_cast<int>(u32(24));
    w.bits = u16(34);
    // Two bytes to a sample, whatever the header says; the bit depth is handed back for the caller
    // to check.
    w.samples.resize((bytes.size() - 44) / 2);
    for (std::size_t i = 0; i < w.samples.size(); ++i)
        w.samples[i] = static_cast<std::int16_t>(u16(44 + 2 * i));
    return w;
}

}  // namespace

TEST_F(HeadlessRunTest, AudioDumpOfAScriptedMinuteIsAMinuteOfQuietMusicWithTheEffectsOnTop) {
    fs::create_directories(dir);
    // Craft an axe and chop a tree with it, pause for a while, go to the background and come back,
    // then wait out the minute: the dump runs on real time, paused or not.
    std::string script;
    // Joined in this order because the second script uses the axe that the first one crafts.
    for (const char* part : {"craft-wooden-axe.txt", "chop-with-axe.txt"}) {
        std::ifstream in(fs::path(BLOCKSTEAD_TEST_DIR) / "crafting/scripts" / part);
        script.append(std::istreambuf_iterator<char>(in), {});
    }
    script += "back\nwait 5\nback\njoystick -1 -1 3\nfocus off\nwait 2\nfocus on\nback\n";
    std::string error;
    // Parsed here just to learn how long the script is at 60 frames a second, so the closing wait
    // can be worked out.
    auto commands = App::ParseScript(script, 60, error);
    ASSERT_TRUE(commands) << error;
    const int played = App::ScriptPlayer(std::move(*commands)).TotalFrames();
    // Keeps the wait added below longer than zero.
    ASSERT_LT(played, 3600);
    // Fills up to 3600 frames: a script of 3000 frames would get (3600 - 3000) / 60 = 10 seconds
    // more.
    script += "wait " + std::to_string((3600 - played) / 60.0) + "\n";
    Write(dir / "minute.txt", script);
    const fs::path wav = dir / "minute.wav";
    RunResult r = Run({"--headless", "--data-dir", data.string(), "--script", (dir / "minute.txt").string(),
                       "--audio-dump", wav.string(), "--report"});
    ASSERT_EQ(r.code, 0) << r.err;
    nlohmann::json sounds = r.Report()["sounds"];
    EXPECT_EQ(r.Report()["frames"], 3600);
    // An effect missing from the report counts as 0 and fails here by name.
    for (const char* effect : {"button", "craft", "chop", "pickup"}) EXPECT_GE(sounds.value(effect, 0), 1) << effect;
    auto w = ReadWav(wav);
    ASSERT_TRUE(w) << "not a well-formed 16-bit PCM WAV";
    EXPECT_EQ(w->rate, 44100);
    EXPECT_EQ(w->channels, 1);
    EXPECT_EQ(w->bits, 16);
    // 44100 / 60 = 735 samples for a frame, so 3600 frames give 2646000.
    EXPECT_EQ(w->samples.size(), 60u * 44100u) << "exactly the minute played, not a sample more or less";

    // A double, since a single square can reach about a billion and over two million of them are
    // added.
    double sum = 0;
    int peak = 0;
    for (std::int16_t s : w->samples) {
        sum += static_cast<double>(s) * s;
        // Widened to int, so -32768 becomes 32768 and counts as clipping below.
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    // Root mean square as a share of full scale: 1 would be a constant signal at the limit.
    const double rms = std::sqrt(sum / static_cast<double>(w->samples.size())) / 32767.0;
    EXPECT_GT(rms, 0.01) << "the music plays throughout";
    EXPECT_LT(rms, 0.2) << "and quietly";
    EXPECT_LT(peak, 32767) << "nothing clips";
    // A fifth of full scale is 6553, against roughly 1638 for a twentieth.
    EXPECT_GT(peak, 32767 / 5) << "the effects stand out over the music (which peaks near a twentieth)";
    // Every second has sound in it: the loop has no long silence and a pause does not cut it.
    for (std::size_t second = 0; second < 60; ++second) {
        int loudest = 0;
        for (std::size_t i = second * 44100; i < (second + 1) * 44100; ++i)
            loudest = std::max(loudest, std::abs(static_cast<int>(w->samples[i])));
        // 300 is a little under one percent of full scale. A single louder sample is enough for a
        // second to pass.
        EXPECT_GT(loudest, 300) << "second " << second;
    }
}

TEST_F(HeadlessRunTest, AudioDumpNeedsARunThatRecordsAndAPlaceToWrite) {
    // Neither --headless nor --screenshot is given, so the option is refused as a usage error.
    RunResult window = Run({"--audio-dump", (dir / "a.wav").string()});
    EXPECT_EQ(window.code, App::kExitUsage);
    EXPECT_NE(window.err.find("--audio-dump records headless or --screenshot runs"), std::string::npos)
        << window.err;
    // Here the command line is valid and the target folder is missing, so the run ends with 1 and
    // says it cannot write.
    RunResult nowhere = Run({"--headless", "--frames", "5", "--data-dir", data.string(), "--audio-dump",
                             (dir / "no such folder" / "a.wav").string()});
    EXPECT_EQ(nowhere.code, 1);
    EXPECT_NE(nowhere.err.find("cannot write"), std::string::npos) << nowhere.err;
}
