/*
 * Plays the whole tutorial by running the game headless with command-line options, each run on a
 * fresh save. One test feeds in a stored input script and checks the step reached. The other lets
 * the bot play and record, reads its report, and replays the recording to compare the state hashes
 * printed along the way. Runs share only the files a test names by path, so equal hashes mean that
 * the recording is enough to reproduce the state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#if defined(BLOCKSTEAD_HAS_RENDER)
#include "render/ImageFile.h"
#endif
#include "engine/prefs/DataDir.h"
#include "engine/prefs/SqlitePrefs.h"
#include "support/HeadlessRun.h"
#include "support/ScratchDir.h"

namespace {

struct RunResult : GameTest::HeadlessRun {
    int tutorialState = 0;
};

// One headless run on a fresh save of its own, and where the tutorial got to.
RunResult RunFresh(std::vector<std::string> args) {
    // Lives until the function returns, so the save can still be read after the run. The folder
    // then goes, which is why the step is copied into the result.
    ScratchDir save{"blockstead-replay"};
    args.insert(args.end(), {"--headless", "--data-dir", save.path().string()});
    // Aggregate initialisation fills the HeadlessRun base; tutorialState stays 0 until the next
    // line reads the save.
    RunResult run{GameTest::RunCaptured(args)};
    // The fallback of 1 covers a save in which no step has ended yet, and so no key was written.
    run.tutorialState = Engine::SqlitePrefs::Open(Engine::PrefsFile(save.path()))->GetInt("TutorialState", 1);
    return run;
}

TEST(TutorialScenarioTest, TheRecordedPlayerInputsWalkAFreshInstallThroughAllNineSteps) {
    const std::string script = std::string(BLOCKSTEAD_TEST_DIR) + "/tutorial/scripts/nine-steps.txt";
    const RunResult run = RunFresh({"--script", script});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.tutorialState, 10)
        << "if the game changed under the recording, record it again (see the script's first lines)";
}

// The "t=S hash=H" lines of a run's output, in order.
std::string HashLines(const std::string& out, int upToSecond) {
    std::istringstream in(out);
    std::string line, lines;
    int second = 0;
    // sscanf returns 1 only for lines that begin with "t=" and a number, so other output is
    // skipped. The limit is inclusive: with 6, second 6 is kept and second 7 is dropped.
    while (std::getline(in, line))
        if (std::sscanf(line.c_str(), "t=%d hash=", &second) == 1 && second <= upToSecond) lines += line + "\n";
    return lines;
}

void Write(const std::filesystem::path& file, const std::string& text) {
    // Binary mode keeps line ends as they are. The temporary stream closes at the end of the
    // statement, so the file is complete before a run reads it.
    std::ofstream(file, std::ios::binary) << text;
}

TEST(TutorialScenarioTest, TheBotFinishesTheTutorialReportsItsBalanceAndItsRecordingReplaysToTheSameStateEverySecond) {
    ScratchDir files{"blockstead-recording"};
    const auto script = files.path() / "bot.txt";
    const auto chart = files.path() / "balance.png";
    std::vector<std::string> args{"--autoplay", "--levels", "0", "--record", script.string(), "--hashes", "--report"};
#if defined(BLOCKSTEAD_HAS_RENDER)
    args.insert(args.end(), {"--plot", chart.string()});
#endif
    // The hash lines and the JSON report arrive in the same captured output. The report is taken
    // below as everything from the last brace that opens a line.
    const RunResult bot = RunFresh(args);
    ASSERT_EQ(bot.code, 0) << bot.err;
    EXPECT_EQ(bot.tutorialState, 10);

    // The balance report: each of the nine steps ended once, in order; the sites the tutorial builds;
    // coins and resources every ten seconds; and its chart.
    const auto report = nlohmann::json::parse(bot.out.substr(bot.out.rfind("\n{") + 1));
    const auto& level = report.at("balance").at("levels").at(0);
    ASSERT_EQ(level.at("tutorialSteps").size(), 9u);
    double previous = 0;
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(level["tutorialSteps"][i]["step"], i + 1);
        // Two steps may end at the same moment, so equal times pass and only a step back in time
        // fails.
        EXPECT_GE(level["tutorialSteps"][i]["endedAt"].get<double>(), previous);
        previous = level["tutorialSteps"][i]["endedAt"];
    }
    EXPECT_LE(previous, report.at("seconds").get<double>() + 0.1);
    ASSERT_FALSE(level.at("buildings").empty());
    EXPECT_EQ(level["buildings"][0]["name"], "MainTear1");
    const auto& samples = level.at("samples");
    ASSERT_GE(samples.size(), 2u);
    EXPECT_DOUBLE_EQ(samples[1]["t"].get<double>() - samples[0]["t"].get<double>(), 10.0);
    EXPECT_TRUE(samples[0].contains("coins") && samples[0].contains("Wood")) << samples[0];
#if defined(BLOCKSTEAD_HAS_RENDER)
    Render::PixelImage image;
    std::string error;
    ASSERT_TRUE(Render::ReadPng(chart, image, error)) << error;
    EXPECT_GT(image.width, image.height);
#endif
    // The limit of 1 << 30 is far above any second reached here, so every hash line is kept.
    const std::string recorded = HashLines(bot.out, 1 << 30);
    // Over 120 lines also rules out that the comparisons below succeed on empty text.
    ASSERT_GT(std::count(recorded.begin(), recorded.end(), '\n'), 120) << "the tutorial takes minutes";

    // Two replays of the first minute (the walk, the workbench, the first trees) and the run itself agree.
    constexpr int kSeconds = 60;
    const RunResult first = RunFresh({"--replay", script.string(), "--seconds", std::to_string(kSeconds)});
    const RunResult second = RunFresh({"--replay", script.string(), "--seconds", std::to_string(kSeconds)});
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(HashLines(first.out, kSeconds), HashLines(second.out, kSeconds));
    EXPECT_EQ(HashLines(first.out, kSeconds), HashLines(recorded, kSeconds));

    // A state that parted from the recording is named by its first second.
    std::string tampered = recorded;
    // "t=7 hash=" has 9 characters, so this is the first character of the hash itself. The swap
    // changes it for certain: a 0 becomes 1, and anything else becomes 0.
    const auto at = tampered.find("t=7 hash=") + 9;
    tampered[at] = tampered[at] == '0' ? '1' : '0';
    const auto expected = files.path() / "hashes.txt";
    Write(expected, tampered);
    const RunResult diverged = RunFresh({"--replay", script.string(), "--expect-hashes", expected.string()});
    EXPECT_NE(diverged.code, 0);
    EXPECT_NE(diverged.err.find("diverges at t=7 "), std::string::npos) << diverged.err;
    const std::string untouched = HashLines(diverged.out, 1 << 30);
    // The part from t=7 on is taken from this run's own output, so the comparison covers only the
    // seconds before 7.
    EXPECT_EQ(untouched, HashLines(recorded, 6) + untouched.substr(untouched.find("t=7 ")))
        << "it stops at the second that differs";
}

}  // namespace
