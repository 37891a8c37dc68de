#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/AppMain.h"

namespace fs = std::filesystem;

namespace {

nlohmann::json RunScript(const fs::path& data, const char* script) {
    const std::string file = std::string(BLOCKSTEAD_TEST_DIR) + "/crafting/scripts/" + script;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int code = App::RunApp({"--headless", "--data-dir", data.string(), "--script", file, "--report"});
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0) << err;
    auto report = nlohmann::json::parse(out, nullptr, false);
    EXPECT_FALSE(report.is_discarded()) << out << err;
    return report;
}

TEST(CraftScenarioTest, FreshSaveCraftsTheWoodenAxeAtTheWorkbenchAndChopsATreeWithIt) {
    const fs::path data = fs::temp_directory_path() / ("blockstead-craft-" + std::to_string(::getpid()));
    fs::remove_all(data);

    nlohmann::json crafted = RunScript(data, "craft-wooden-axe.txt");
    EXPECT_EQ(crafted["tools"], nlohmann::json::array({"Wooden Axe"}));
    EXPECT_EQ(crafted["currentTool"], "Wooden Axe");
    EXPECT_FALSE(crafted["inventory"].contains("Wood")) << crafted["inventory"];

    nlohmann::json chopped = RunScript(data, "chop-with-axe.txt");
    EXPECT_EQ(chopped["currentTool"], "Wooden Axe");
    EXPECT_GT(chopped["inventory"].value("Wood", 0), 0) << chopped["inventory"];
    fs::remove_all(data);
}

}  // namespace
