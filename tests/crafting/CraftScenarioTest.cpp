/*
 * Plays the crafting story through the whole game, run headless twice on one scratch data
 * directory. The first run crafts the axe and the second finds it again, so the pair checks the
 * save as well as the workbench. Each run's report is read as JSON.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/HeadlessRun.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

nlohmann::json RunScript(const fs::path& data, const char* script) {
    const std::string file = std::string(BLOCKSTEAD_TEST_DIR) + "/crafting/scripts/" + script;
    return GameTest::ReportOf(
        GameTest::RunCaptured({"--headless", "--data-dir", data.string(), "--script", file, "--report"}));
}

TEST(CraftScenarioTest, FreshSaveCraftsTheWoodenAxeAtTheWorkbenchAndChopsATreeWithIt) {
    ScratchDir data{"blockstead-craft"};

    nlohmann::json crafted = RunScript(data.path(), "craft-wooden-axe.txt");
    EXPECT_EQ(crafted["tools"], nlohmann::json::array({"Wooden Axe"}));
    EXPECT_EQ(crafted["currentTool"], "Wooden Axe");
    EXPECT_FALSE(crafted["inventory"].contains("Wood")) << crafted["inventory"];

    nlohmann::json chopped = RunScript(data.path(), "chop-with-axe.txt");
    EXPECT_EQ(chopped["currentTool"], "Wooden Axe");
    // value() gives 0 when there is no Wood entry, which fails the comparison.
    EXPECT_GT(chopped["inventory"].value("Wood", 0), 0) << chopped["inventory"];
}

}  // namespace
