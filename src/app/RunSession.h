#pragma once

#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/HeadlessInput.h"
#include "app/HeadlessScript.h"
#include "engine/analytics/AnalyticsEvent.h"
#include "engine/events/Disposable.h"
#include "app/bot/BalanceLog.h"

namespace App {

class Autoplay;
class GameApp;
class InputRecorder;

// What every mode (window, screenshot, headless) shares around the game's frames: the script and
// its inputs, how long the run lasts, the analytics a report lists, and what is printed at the end.
// So --script, --frames, --seconds, --report and --list-ui mean the same thing everywhere.
class RunSession {
public:
    static constexpr int kFramesPerSecond = 60;
    static constexpr float kFrameStep = 1.f / kFramesPerSecond;

    explicit RunSession(GameApp& app);
    ~RunSession();

    // Reads and checks the --script file, then settles the start scenes so inputs at time zero find
    // their UI. False with a message; `code` says which exit code it deserves.
    bool Begin(std::string& error, int& code);

    // Frames the run lasts: --frames, else --seconds at the fixed step, else the script's length,
    // else `fallback` (nullopt: no end, the window runs until closed).
    std::optional<int64_t> FrameBudget(std::optional<int64_t> fallback) const;
    bool HasScript() const { return player_.has_value(); }
    // --autoplay: the bot has reached its goal; the run may end.
    bool AutoplayDone() const;
    // --autoplay ran out of frames before its goal: the message, with its last decisions.
    std::string AutoplayUnfinished() const;
    // --quit-after: the game time has come for the player to leave.
    bool QuitDue() const;
    // Leaves as a player does: the app goes to the background (the game pauses and commits every save);
    // the front end then ends the process the ordinary way.
    void Quit();
    // Where a person's inputs go: the game, through a recorder when the window runs with --record.
    ScriptInput& PersonInput();
    // The window writes a person's inputs down; every frame then takes the fixed step, so that the
    // recording replays exactly.
    bool RecordingPerson() const { return recorder_ != nullptr; }
    // Every frame of the script has been fed.
    bool ScriptDone() const { return !player_ || player_->Done(); }

    // Feeds this frame's scripted input; call before the frame's tick. False with "script F: line N:
    // ..." when a command cannot run (a usage error).
    bool BeforeFrame(std::string& error);
    // One frame of the game: the scripted input, then the tick. False with a message and the exit code.
    bool Frame(float seconds, std::string& error, int& code);
    int64_t framesPlayed() const { return frames_; }

    // Writes the --audio-dump file when one was asked for. False with a message.
    bool WriteAudioDump(std::string& error);
    // The report and the UI list, as asked for. Returns whether anything went to stdout, so a mode's
    // one-line summary stays off a report's stdout.
    bool PrintResults();
    // --plot: the bot's balance chart; true when none was asked for.
    bool WritePlot(std::string& error) const;

private:
    // --commit-log: one line of what the player holds, when it differs from the last line written.
    void NoteHoldings();
    // Once a game second: the hash line, the state dump, the check against --expect-hashes.
    bool CheckState(std::string& error);
    GameApp& app_;
    HeadlessInput input_;
    std::optional<ScriptPlayer> player_;
    std::unique_ptr<Autoplay> bot_;
    BalanceLog balance_;
    std::ofstream record_;
    std::unique_ptr<InputRecorder> recorder_;
    std::ofstream commitLog_;
    std::string lastHoldings_;
    // --expect-hashes: the state hash each game second should have.
    std::map<int64_t, uint64_t> expected_;
    std::vector<Engine::Analytics::AnalyticsEvent> events_;
    Engine::CompositeDisposable subscriptions_;
    int64_t frames_ = 0;
    // --audio-dump: the mixer's output, pulled one frame's worth after each tick.
    std::vector<float> audio_;
    double audioDue_ = 0;
};

// One UI object on screen a line: its path (what tap and drag take), then after a tab the scene, its
// centre in screen pixels (origin bottom-left), its size, and which touches it answers.
std::vector<std::string> ListUi(GameApp& app);

}  // namespace App
