#include "app/Headless.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/HeadlessInput.h"
#include "app/HeadlessReport.h"
#include "app/HeadlessScript.h"
#include "engine/assets/Json.h"
#include "engine/input/Screen.h"
#include "engine/analytics/AnalyticsClient.h"

namespace App {
namespace {

constexpr int kFramesPerSecond = 60;
constexpr int kDefaultFrames = 5 * kFramesPerSecond;
constexpr std::uintmax_t kMaxScriptBytes = 1 << 20;

bool ReadScriptFile(const std::filesystem::path& file, std::string& text, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "cannot read script " + file.string() + ": " + ec.message();
        return false;
    }
    if (size > kMaxScriptBytes) {
        error = "script " + file.string() + " is larger than 1 MB";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (!in && !in.eof()) {
        error = "cannot read script " + file.string();
        return false;
    }
    text = buffer.str();
    return true;
}

}  // namespace

int RunHeadless(GameApp& app) {
    const AppOptions& o = app.options();
    std::string error;

    std::optional<ScriptPlayer> player;
    if (!o.script.empty()) {
        std::string text;
        if (!ReadScriptFile(o.script, text, error)) {
            std::fprintf(stderr, "blockstead: %s\n", error.c_str());
            return 1;
        }
        auto commands = ParseScript(text, kFramesPerSecond, error);
        if (!commands) {
            std::fprintf(stderr, "blockstead: script %s: %s\n", o.script.string().c_str(), error.c_str());
            return 1;
        }
        player.emplace(std::move(*commands));
    }

    int frames = kDefaultFrames;
    if (o.frames) {
        frames = *o.frames;
    } else if (o.seconds) {
        frames = static_cast<int>(std::lround(*o.seconds * kFramesPerSecond));
    } else if (player) {
        frames = player->TotalFrames();
    }

    std::vector<Engine::Analytics::AnalyticsEvent> events;
    Engine::CompositeDisposable subscriptions;
    app.analytics()
        .OnReported()
        .Subscribe([&events](const Engine::Analytics::AnalyticsEvent& e) { events.push_back(e); })
        .AddTo(subscriptions);

    // The UI lays out for the screen the command line names, so scripted taps land where a finger would.
    Engine::Screen::Of(app.world()).SetSize(o.width, o.height);
    HeadlessInput input(app);
    for (int i = 0; i < frames; ++i) {
        if (player && !player->Step(input, error)) {
            std::fprintf(stderr, "blockstead: script %s: %s\n", o.script.string().c_str(), error.c_str());
            return 1;
        }
        if (!app.Tick(1.f / kFramesPerSecond)) {
            std::fprintf(stderr, "blockstead: %s\n", app.LoadError().c_str());
            return 1;
        }
    }
    app.CommitSaves();

    if (o.report) {
        std::printf("%s\n", Engine::Json::DumpCompact(BuildReport(app, events, frames)).c_str());
    } else {
        std::printf("blockstead: ran scene \"%s\" headless for %d frames (%.2f s of game time)\n",
                    app.StartScene().c_str(), frames, app.world().time());
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace App
