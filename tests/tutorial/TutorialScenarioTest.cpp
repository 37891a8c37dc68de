#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppMain.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/SqlitePrefs.h"
#include "support/ScratchDir.h"

namespace {

// Runs the game headless on a fresh save and says where the tutorial got to.
int TutorialStateAfter(std::vector<std::string> args) {
    ScratchDir save{"blockstead-tutorial"};
    args.insert(args.end(), {"--headless", "--data-dir", save.path().string()});
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int code = App::RunApp(args);
    ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0) << err;
    return Engine::SqlitePrefs::Open(Engine::PrefsFile(save.path()))->GetInt("TutorialState", 1);
}

TEST(TutorialScenarioTest, TheRecordedPlayerInputsWalkAFreshInstallThroughAllNineSteps) {
    const std::string script = std::string(BLOCKSTEAD_TEST_DIR) + "/tutorial/scripts/nine-steps.txt";
    EXPECT_EQ(TutorialStateAfter({"--script", script}), 10)
        << "if the game changed under the recording, record it again (see the script's first lines)";
}

TEST(TutorialScenarioTest, TheBotFinishesTheTutorialFromAFreshInstall) {
    EXPECT_EQ(TutorialStateAfter({"--autoplay"}), 10);
}

}  // namespace
