/*
 * Drives a run of the game frame by frame and collects what the run is asked to write. Begin must
 * come first: it loads the script and expected hashes, opens the output files, installs the commit
 * hook and settles the start scenes. Frame then feeds input from the bot or the script, ticks the
 * game, and samples state and audio. The frame counter links these parts, since recorded inputs,
 * hash seconds and the report are all based on it. The plot, audio file and printed results are
 * made from what the frames gathered.
 */
#include "app/RunSession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/AppOptions.h"
#include "app/bot/Autoplay.h"
#include "app/bot/StateHash.h"
#include "app/GameApp.h"
#include "app/HeadlessReport.h"
#include "app/InputRecorder.h"
#include "app/WavFile.h"
#include "engine/audio/Sound.h"
#include "engine/audio/Synth.h"
#include "engine/analytics/AnalyticsClient.h"
#include "engine/assets/Json.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/input/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"

namespace App {
namespace {

constexpr std::uintmax_t kMaxScriptBytes = 1 << 20;
// A level takes the bot well under an hour of game time; past this it has lost its way.
constexpr int64_t kAutoplayFramesPerLevel = int64_t{3} * 3600 * RunSession::kFramesPerSecond;

// The size is checked before anything is read, so an oversized file costs no memory. On failure
// `text` is left as it was and `error` holds the message.
bool ReadScriptFile(const std::filesystem::path& file, std::string& text, std::string& error,
                    std::uintmax_t limit = kMaxScriptBytes) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "cannot read script " + file.string() + ": " + ec.message();
        return false;
    }
    if (size > limit) {
        // Shifting by 20 turns bytes into whole megabytes: 16 << 20 is reported as 16 MB.
        error = file.string() + " is larger than " + std::to_string(limit >> 20) + " MB";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // This also catches a file whose size could be read but which could not be opened.
    if (!in && !in.eof()) {
        error = "cannot read script " + file.string();
        return false;
    }
    text = buffer.str();
    return true;
}

template <class Handler>
bool Has(const Engine::GameObject& object) {
    return object.GetComponent<Handler>() != nullptr;
}

// Walks the tree depth first, building each path from its parent's. An inactive object ends its
// whole branch, while one without a RectTransform adds no line of its own but still adds its name
// to the paths of its children.
void ListObject(const Engine::GameObject& object, const std::string& parentPath, const std::string& scene,
                const Engine::UIModule& ui, std::vector<std::string>& out) {
    if (!object.activeInHierarchy()) return;
    const std::string path = parentPath.empty() ? object.name() : parentPath + "/" + object.name();
    if (object.GetComponent<Engine::RectTransform>()) {
        const Engine::Rect r = Engine::RectTransform::FrameOf(object, ui).ScreenRect();
        const Engine::Vector2 c = r.center();
        const Engine::Vector2 screen = ui.screenSize();
        // Off the screen (a price board far away in the world) nothing can touch it.
        const bool onScreen = r.x < screen.x && r.y < screen.y && r.x + r.width > 0 && r.y + r.height > 0;
        // A child can lie outside its parent's rectangle, so the children of an off-screen object
        // are still looked at.
        if (!onScreen) {
            for (const auto& child : object.children()) ListObject(*child, path, scene, ui, out);
            return;
        }
        std::string touches;
        // The first touch is set off by a space and later ones by commas, giving " tap,drag".
        auto add = [&touches](bool yes, const char* what) {
            if (!yes) return;
            touches += touches.empty() ? " " : ",";
            touches += what;
        };
        add(Has<Engine::IPointerClickHandler>(object), "tap");
        add(Has<Engine::IBeginDragHandler>(object) || Has<Engine::IDragHandler>(object), "drag");
        add(Has<Engine::IDropHandler>(object), "drop");
        char where[96];
        std::snprintf(where, sizeof where, "\t%s (%.0f, %.0f) %.0fx%.0f", scene.c_str(), c.x, c.y, r.width,
                      r.height);
        out.push_back(path + where + touches);
    }
    for (const auto& child : object.children()) ListObject(*child, path, scene, ui, out);
}

}  // namespace

// The subscription captures `this`, so it must not outlive the session. subscriptions_ is declared
// after events_ and is therefore destroyed before the list the callback appends to.
RunSession::RunSession(GameApp& app) : app_(app), input_(app) {
    app_.analytics()
        .OnReported()
        .Subscribe([this](const Engine::Analytics::AnalyticsEvent& e) { events_.push_back(e); })
        .AddTo(subscriptions_);
}

// The commit hook captures `this`, so it is taken out of the app before the members go. Finish
// runs here because it still needs record_ to write to and frames_ for its last line.
RunSession::~RunSession() {
    app_.SetBeforeCommit({});
    if (recorder_) recorder_->Finish();
}

// The recorder forwards to input_ itself, so the game receives the input on either path.
ScriptInput& RunSession::PersonInput() {
    if (recorder_) return *recorder_;
    return input_;
}

// Files to be read that are missing or malformed give the usage exit code; outputs that cannot be
// opened and scenes that fail to load give the failure code. Settling comes last, once the screen
// size and the commit hook are in place.
bool RunSession::Begin(std::string& error, int& code) {
    const AppOptions& o = app_.options();
    if (!o.script.empty()) {
        std::string text;
        if (!ReadScriptFile(o.script, text, error)) {
            code = kExitUsage;
            return false;
        }
        auto commands = ParseScript(text, kFramesPerSecond, error);
        if (!commands) {
            error = "script " + o.script.string() + ": " + error;
            code = kExitUsage;
            return false;
        }
        // A screen written down at the first frame is the screen the start scenes were laid out for.
        for (const ScriptCommand& c : *commands) {
            // The search stops at the first other command that takes frames, so a screen change
            // later in the script waits for the player to reach it.
            if (c.kind == ScriptCommand::Kind::Screen) input_.SetScreen(c.screen);
            if (c.kind != ScriptCommand::Kind::Screen && ScriptPlayer::FramesOf(c) > 0) break;
        }
        player_.emplace(std::move(*commands));
    }
    if (!o.expectHashes.empty()) {
        std::string text;
        // A day of game time is 86400 lines of about 30 bytes.
        if (!ReadScriptFile(o.expectHashes, text, error, std::uintmax_t{16} << 20)) {
            code = kExitUsage;
            return false;
        }
        // When a second appears twice, the later line wins.
        for (const auto& [second, hash] : ParseHashLines(text)) expected_[second] = hash;
        if (expected_.empty()) {
            error = o.expectHashes.string() + " holds no \"t=S hash=H\" lines";
            code = kExitUsage;
            return false;
        }
    }
    // The bot reports its own commands through onCommand, so an autoplay run gets no
    // InputRecorder; both ways of recording share record_.
    if (!o.record.empty() && !o.autoplay) {
        record_.open(o.record, std::ios::binary | std::ios::trunc);
        if (!record_) {
            error = "cannot write " + o.record.string();
            code = kExitFailed;
            return false;
        }
        record_ << "# Played in the window with --seed " << o.seed
                << "; --headless --seed " << o.seed << " --script plays it back on a save like the one it"
                << " started from.\n";
        // frames_ goes up only after the frame's input has been fed, so it numbers the frame about
        // to be ticked: input before the first tick is written at frame 0.
        recorder_ = std::make_unique<InputRecorder>(input_, record_, [this] { return frames_; }, kFramesPerSecond);
    }
    if (o.autoplay) {
        Autoplay::Options options;
        options.stuckSeconds = o.stuckSeconds;
        options.levels = o.levels;
        bot_ = std::make_unique<Autoplay>(app_, options);
        if (!o.record.empty()) {
            record_.open(o.record, std::ios::binary | std::ios::trunc);
            if (!record_) {
                error = "cannot write " + o.record.string();
                code = kExitFailed;
                return false;
            }
            record_ << "# Played by --autoplay from a fresh install; --script plays it back.\n";
            bot_->onCommand = [this](const ScriptCommand& c) { record_ << FormatScriptCommand(c, kFramesPerSecond) << '\n'; };
        }
    }
    if (!o.commitLog.empty()) {
        commitLog_.open(o.commitLog, std::ios::binary | std::ios::trunc);
        if (!commitLog_) {
            error = "cannot write " + o.commitLog.string();
            code = kExitFailed;
            return false;
        }
        // Installed before Settle, so commits made while the start scenes load are logged too.
        app_.SetBeforeCommit([this] { NoteHoldings(); });
    }
    // The UI lays out for the screen the front end set (the command line's size until a window
    // says otherwise), so scripted taps land where a finger would.
    if (!app_.Settle()) {
        error = app_.LoadError();
        code = kExitFailed;
        return false;
    }
    return true;
}

// The first source that applies wins. Seconds are rounded to whole frames, so 2.5 s is 150. The
// bot gets 3 * 3600 * 60 = 648000 frames for each level, and a level count below one is treated as
// one.
std::optional<int64_t> RunSession::FrameBudget(std::optional<int64_t> fallback) const {
    const AppOptions& o = app_.options();
    if (o.frames) return *o.frames;
    // The options refuse more than kMaxRunSeconds, so this fits with room to spare.
    if (o.seconds) return static_cast<int64_t>(std::llround(*o.seconds * kFramesPerSecond));
    if (player_) return player_->TotalFrames();
    if (bot_) return kAutoplayFramesPerLevel * std::max(1, app_.options().levels);
    return fallback;
}

// Runs ahead of a commit. Holdings are compared as compact JSON text, so a commit that leaves them
// unchanged adds no line.
void RunSession::NoteHoldings() {
    std::string line = Engine::Json::DumpCompact(BuildHoldings(app_));
    if (line == lastHoldings_) return;
    // Written through to the system before the commit it describes, so a kill that cuts the commit
    // short leaves the log one line ahead of the save, never behind it.
    commitLog_ << line << '\n';
    commitLog_.flush();
    lastHoldings_ = std::move(line);
}

// Measured in the world's own time, not in frames or wall-clock time.
bool RunSession::QuitDue() const {
    const auto& quitAfter = app_.options().quitAfter;
    return quitAfter && app_.world().time() >= *quitAfter;
}

void RunSession::Quit() {
    // Goes straight to input_, past any recorder, so this loss of focus is not written into a
    // recording.
    input_.SetFocused(false);
}

bool RunSession::AutoplayDone() const {
    return bot_ && bot_->Done();
}

// Returns an empty string when no bot is playing; otherwise the heading is followed by up to 30
// recent decisions.
std::string RunSession::AutoplayUnfinished() const {
    if (!bot_) return "";
    char head[96];
    std::snprintf(head, sizeof head, "autoplay: not done after %.0f s of game time; its last decisions:\n",
                  app_.world().time());
    return head + bot_->RecentDecisions(30);
}

// A bot takes precedence: while one exists, the script player is not stepped.
bool RunSession::BeforeFrame(std::string& error) {
    if (bot_) {
        const bool ok = bot_->Step(input_, error);
        // Flushed even when the step failed, so the commands that led up to the failure are in the
        // file.
        record_.flush();
        return ok;
    }
    if (player_ && !player_->Step(input_, error)) {
        error = "script " + app_.options().script.string() + ": " + error;
        return false;
    }
    return true;
}

// The order matters: input goes in before the tick that reacts to it, and balance, state and audio
// are taken after it. Failed input counts as a usage error for a script but as a failed run for
// the bot.
bool RunSession::Frame(float seconds, std::string& error, int& code) {
    if (!BeforeFrame(error)) {
        code = bot_ ? kExitFailed : kExitUsage;
        return false;
    }
    // Counted before the tick, so after the first tick frames_ is 1 and the 60th frame completes
    // second 1.
    ++frames_;
    if (app_.options().saveCounter) {
        Engine::Prefs& prefs = app_.prefs();
        prefs.SetInt(kSaveCounterKey, prefs.GetInt(kSaveCounterKey) + 1);
    }
    if (!app_.Tick(seconds)) {
        error = app_.LoadError();
        code = kExitFailed;
        return false;
    }
    if (bot_) balance_.Watch(app_, frames_, kFramesPerSecond);
    // Checked only on whole seconds, at frames 60, 120 and so on, which makes the division in
    // CheckState exact.
    if (frames_ % kFramesPerSecond == 0 && !CheckState(error)) {
        code = kExitFailed;
        return false;
    }
    if (!app_.options().audioDump.empty()) {
        // Whole samples only, the remainder carried, so a minute is exactly a minute of samples.
        audioDue_ += static_cast<double>(seconds) * Engine::Audio::kSampleRate;
        // At a rate of 22050, for example, a 1/60 s frame is due 367.5 samples: this takes 367,
        // carries the half, and takes 368 next time.
        const int n = static_cast<int>(audioDue_);
        audioDue_ -= n;
        // Kept as an index because the resize may move the buffer; the pointer for the mixer is
        // taken only afterwards.
        const std::size_t at = audio_.size();
        audio_.resize(at + static_cast<std::size_t>(n));
        app_.world().Module<Engine::Audio::Sound>().mixer().Mix(audio_.data() + at, n);
    }
    return true;
}

bool RunSession::CheckState(std::string& error) {
    const AppOptions& o = app_.options();
    const int64_t second = frames_ / kFramesPerSecond;
    const bool dump = o.dumpStateAt && *o.dumpStateAt == second;
    // Sampling is skipped altogether when no option needs this second.
    if (!o.hashes && expected_.empty() && !dump) return true;
    const StateSample sample = SampleState(app_, dump);
    if (o.hashes) std::printf("%s\n", HashLine(second, sample.hash).c_str());
    if (dump)
        for (const std::string& line : sample.objects) std::printf("state t=%lld %s\n", static_cast<long long>(second), line.c_str());
    std::fflush(stdout);
    const auto want = expected_.find(second);
    // A second without an expected hash passes, so the hash file may cover only part of the run.
    // The hash has already been printed by now, even when it differs.
    if (want == expected_.end() || want->second == sample.hash) return true;
    // The file name is cut to 64 characters below so that the message fits, even with numbers at
    // full length.
    char text[320];
    std::snprintf(text, sizeof text,
                  "the replay diverges at t=%lld (frame %lld): hash %016llx where %s has %016llx; "
                  "--dump-state %lld on both runs and a diff names the objects",
                  static_cast<long long>(second), static_cast<long long>(frames_),
                  static_cast<unsigned long long>(sample.hash), o.expectHashes.filename().string().substr(0, 64).c_str(),
                  static_cast<unsigned long long>(want->second), static_cast<long long>(second));
    error = text;
    return false;
}

// Without a requested file the chart is not drawn and the call succeeds.
bool RunSession::WritePlot(std::string& error) const {
    const auto& file = app_.options().plot;
    return file.empty() || balance_.Plot(file, error);
}

bool RunSession::WriteAudioDump(std::string& error) {
    const auto& file = app_.options().audioDump;
    return file.empty() || WriteWav(file, audio_, Engine::Audio::kSampleRate, error);
}

// The balance section is added only for a bot run, as only then does Frame feed balance_.
bool RunSession::PrintResults() {
    const AppOptions& o = app_.options();
    if (o.report) {
        auto report = BuildReport(app_, events_, frames_);
        if (bot_) report["balance"] = balance_.ToJson();
        std::printf("%s\n", Engine::Json::DumpCompact(report).c_str());
    }
    if (o.listUi)
        for (const std::string& line : ListUi(app_)) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    return o.report || o.listUi;
}

std::vector<std::string> ListUi(GameApp& app) {
    std::vector<std::string> out;
    Engine::World& world = app.world();
    const auto& ui = world.Module<Engine::UIModule>();
    for (int i = 0; i < world.sceneCount(); ++i) {
        Engine::Scene* scene = world.GetSceneAt(i);
        // Paths start at the root object's own name, so equal paths in two scenes are told apart
        // by the scene column.
        for (const auto& root : scene->RootObjects()) ListObject(*root, "", scene->name(), ui, out);
    }
    return out;
}

}  // namespace App
