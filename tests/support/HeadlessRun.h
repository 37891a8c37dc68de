#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/AppMain.h"

namespace GameTest {

// What one run of the game's command line left: its exit code and everything it printed.
struct HeadlessRun {
    int code = 0;
    std::string out, err;
};

// Runs the game as `blockstead ARGS...` would, in this process, its output captured.
inline HeadlessRun RunCaptured(const std::vector<std::string>& args) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    HeadlessRun run;
    run.code = App::RunApp(args);
    run.out = ::testing::internal::GetCapturedStdout();
    run.err = ::testing::internal::GetCapturedStderr();
    return run;
}

// The one line of JSON a --report run that must succeed prints; a failed run or a line that does
// not parse is a test failure, and the value is then discarded.
inline nlohmann::json ReportOf(const HeadlessRun& run) {
    EXPECT_EQ(run.code, 0) << run.err;
    auto report = nlohmann::json::parse(run.out, nullptr, false);
    EXPECT_FALSE(report.is_discarded()) << run.out << run.err;
    return report;
}

}  // namespace GameTest
