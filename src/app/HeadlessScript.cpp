/*
 * Reads a text script into commands, writes commands back as text, and plays them one frame at a
 * time. ParseScript turns each line into a command and each "@FRAME" gap into waits, so the player
 * needs no notion of absolute time and simply runs the list in order. FramesOf is the single
 * measure of a command's length, shared by parsing, totals and playback, and these must agree for
 * "@FRAME" to land where it says. Step calls Begin as a command starts, then feeds its later
 * frames and moves on.
 */
#include "app/HeadlessScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace App {
namespace {

// Strips carriage returns too, so scripts with Windows line ends parse the same. The result is a
// view into the caller's text and must not outlive it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Accepts the text only when the whole of it is one finite number: "1.5x" fails because three of
// its four characters are used, "nan" and "inf" fail the finite test, and empty or out-of-range
// text makes stof throw. On failure out may already have been changed.
bool ParseFloat(std::string_view text, float& out) {
    std::string s(text);
    try {
        std::size_t used = 0;
        out = std::stof(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// Seconds to whole frames; a positive duration lasts at least one frame.
bool ParseDuration(std::string_view text, int fps, int& frames) {
    float seconds = 0;
    if (!ParseFloat(text, seconds) || seconds < 0 || seconds > kMaxCommandSeconds) return false;
    // At 60 frames a second 0.5 gives 30, while 0.001 rounds to 0 and is raised to 1 by the next
    // step. The limit checked above keeps the product well within int.
    frames = static_cast<int>(std::lround(static_cast<double>(seconds) * fps));
    if (seconds > 0 && frames == 0) frames = 1;
    return true;
}

std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    while (!(s = Trim(s)).empty()) {
        std::size_t end = s.find_first_of(" \t");
        out.push_back(s.substr(0, end));
        // The last word has no separator after it, and remove_prefix must not be given npos.
        if (end == std::string_view::npos) break;
        s.remove_prefix(end);
    }
    return out;
}

// Whole frames at 60 a second read back exactly from nine digits.
std::string Seconds(int frames, int framesPerSecond) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(frames) / framesPerSecond);
    return text;
}

std::string FormatBare(const ScriptCommand& c, int framesPerSecond);

// Every frame up to a year's worth: what --seconds allows.
constexpr int64_t kMaxAtFrame = int64_t{365} * 24 * 3600 * 60;

// Each axis is clamped on its own, so "2 -3" becomes (1, -1) and a diagonal may be longer than 1,
// unlike the joystick command, which limits the length.
bool ParseAxis(std::string_view rest, Engine::Vector2& out) {
    auto words = Words(rest);
    float x = 0, y = 0;
    if (words.size() != 2 || !ParseFloat(words[0], x) || !ParseFloat(words[1], y)) return false;
    out = {std::clamp(x, -1.f, 1.f), std::clamp(y, -1.f, 1.f)};
    return true;
}

bool ParseInt(std::string_view text, int64_t& out) {
    // Eighteen characters hold at most eighteen digits, which fit in int64_t, so the loop below
    // needs no overflow check.
    if (text.empty() || text.size() > 18) return false;
    std::size_t i = text[0] == '-' ? 1 : 0;
    // A lone minus sign has no digits and is refused.
    if (i == text.size()) return false;
    out = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    if (text[0] == '-') out = -out;
    return true;
}

}  // namespace

// A command with at = 120 that waits 30 frames at 60 a second becomes "@120 wait 0.5". The frame
// rate must be the one given to ParseScript, or durations read back as different frame counts.
std::string FormatScriptCommand(const ScriptCommand& c, int framesPerSecond) {
    std::string text = FormatBare(c, framesPerSecond);
    return c.at ? "@" + std::to_string(*c.at) + " " + text : text;
}

namespace {

std::string FormatBare(const ScriptCommand& c, int framesPerSecond) {
    auto pair = [](const char* verb, Engine::Vector2 v) {
        char text[80];
        // Nine significant digits are enough for a float to read back as exactly the same value.
        std::snprintf(text, sizeof text, "%s %.9g %.9g", verb, v.x, v.y);
        return std::string(text);
    };
    switch (c.kind) {
        case ScriptCommand::Kind::Pointer: {
            // Indexed by the value of Phase, so the order here must match that enum.
            static const char* const phases[] = {"down", "move", "up"};
            char head[40];
            std::snprintf(head, sizeof head, "pointer %s %d", phases[static_cast<int>(c.phase)], c.pointer);
            return pair(head, c.direction);
        }
        case ScriptCommand::Kind::CancelPointers: return c.mouseOnly ? "pointer leave" : "pointer cancel";
        case ScriptCommand::Kind::Keys: return pair("keys", c.direction);
        case ScriptCommand::Kind::Pad: return pair("pad", c.direction);
        case ScriptCommand::Kind::Screen: {
            const auto& sc = c.screen;
            std::string text = "screen " + std::to_string(sc.width) + " " + std::to_string(sc.height);
            if (sc.hasSafeArea) {
                char area[96];
                std::snprintf(area, sizeof area, " %.9g %.9g %.9g %.9g", sc.safeX, sc.safeY, sc.safeWidth,
                              sc.safeHeight);
                text += area;
            }
            return text;
        }
        case ScriptCommand::Kind::Wait: return "wait " + Seconds(c.frames, framesPerSecond);
        case ScriptCommand::Kind::Joystick: {
            char stick[64];
            std::snprintf(stick, sizeof stick, "%.9g %.9g ", c.direction.x, c.direction.y);
            return "joystick " + std::string(stick) + Seconds(c.frames, framesPerSecond);
        }
        // No duration is written for a tap or a drag, because their lengths are fixed and
        // ParseScript sets them again.
        case ScriptCommand::Kind::Tap: return "tap " + c.path;
        case ScriptCommand::Kind::Drag: return "drag " + c.path + " -> " + c.toPath;
        case ScriptCommand::Kind::Back: return "back";
        case ScriptCommand::Kind::Focus: return c.focused ? "focus on" : "focus off";
    }
    return "";
}

}  // namespace

std::optional<std::vector<ScriptCommand>> ParseScript(std::string_view text, int framesPerSecond,
                                                      std::string& error) {
    std::vector<ScriptCommand> out;
    int lineNumber = 0;
    int64_t elapsed = 0;  // frames of the commands so far
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // The last line may lack a newline; the whole remainder is then consumed, which ends the
        // loop.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        ++lineNumber;
        // The cut is made at the first '#' wherever it stands, so an object path in a script
        // cannot contain that character.
        if (std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;

        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNumber) + ": " + why;
            return std::nullopt;
        };
        std::size_t split = line.find_first_of(" \t");
        std::string_view verb = line.substr(0, split);
        std::string_view rest =
            split == std::string_view::npos ? std::string_view() : Trim(line.substr(split));

        ScriptCommand c;
        c.line = lineNumber;
        if (!verb.empty() && verb[0] == '@') {
            int64_t at = 0;
            if (!ParseInt(verb.substr(1), at) || at < 0 || at > kMaxAtFrame)
                return fail("@ needs a frame number from 0 to " + std::to_string(kMaxAtFrame));
            // An equal frame is allowed, which is how several inputs come to share one frame.
            if (at < elapsed)
                return fail("@" + std::to_string(at) + " comes before frame " + std::to_string(elapsed) +
                            ", where the lines above end");
            // The frames in between, as waits of at most a day each.
            const int64_t most = static_cast<int64_t>(kMaxCommandSeconds) * framesPerSecond;
            // Splitting keeps each wait within what a wait line may hold. At 60 frames a second
            // the most is 5184000, so a gap of 12000000 becomes two waits of that length and one
            // of 1632000.
            for (int64_t gap = at - elapsed; gap > 0; gap -= most) {
                ScriptCommand wait;
                wait.line = lineNumber;
                wait.frames = static_cast<int>(std::min(gap, most));
                out.push_back(wait);
            }
            // The waits just added bring the script exactly to this frame, so the command itself
            // must not count them again.
            elapsed = at;
            c.at = at;
            split = rest.find_first_of(" \t");
            verb = rest.substr(0, split);
            rest = split == std::string_view::npos ? std::string_view() : Trim(rest.substr(split));
            if (verb.empty()) continue;  // "@FRAME" alone: only the wait
        }
        if (verb == "wait") {
            c.kind = ScriptCommand::Kind::Wait;
            if (!ParseDuration(rest, framesPerSecond, c.frames))
                return fail("wait needs a duration in seconds, from 0 to 86400");
        } else if (verb == "joystick") {
            c.kind = ScriptCommand::Kind::Joystick;
            auto words = Words(rest);
            float x = 0, y = 0;
            if (words.size() != 3 || !ParseFloat(words[0], x) || !ParseFloat(words[1], y) ||
                !ParseDuration(words[2], framesPerSecond, c.frames))
                return fail("joystick needs X Y SECONDS (SECONDS from 0 to 86400)");
            // Scaled down first, so that a huge direction still has a length to divide by.
            if (const float largest = std::max(std::fabs(x), std::fabs(y)); largest > 1.f) {
                x /= largest;
                y /= largest;
            }
            c.direction = {x, y};
            // For (3, 4) the scaling above gives (0.75, 1), whose length is 1.25, and normalizing
            // gives (0.6, 0.8). Directions shorter than 1 are kept, so a half-pushed stick stays
            // half pushed.
            if (c.direction.magnitude() > 1.f) c.direction = c.direction.normalized();
        } else if (verb == "tap") {
            c.kind = ScriptCommand::Kind::Tap;
            // Takes the rest of the line rather than one word, so object names may contain spaces.
            c.path = std::string(rest);
            if (c.path.empty()) return fail("tap needs the path of a UI object");
            c.frames = ScriptPlayer::kTapFrames;
        } else if (verb == "drag") {
            c.kind = ScriptCommand::Kind::Drag;
            // The first arrow splits the line, so FROM cannot contain "->", though TO can.
            std::size_t arrow = rest.find("->");
            if (arrow == std::string_view::npos) return fail("drag needs FROM -> TO");
            c.path = std::string(Trim(rest.substr(0, arrow)));
            c.toPath = std::string(Trim(rest.substr(arrow + 2)));
            if (c.path.empty() || c.toPath.empty()) return fail("drag needs FROM -> TO");
            c.frames = ScriptPlayer::FramesOf(c);
        } else if (verb == "back") {
            c.kind = ScriptCommand::Kind::Back;
            if (!rest.empty()) return fail("back takes nothing after it");
            // Without "@FRAME" the key takes a frame, so the game ticks before the next command;
            // with it, the frame number alone sets the timing.
            c.frames = c.at ? 0 : 1;
        } else if (verb == "focus") {
            c.kind = ScriptCommand::Kind::Focus;
            if (rest != "on" && rest != "off") return fail("focus needs on or off");
            c.focused = rest == "on";
            c.frames = c.at ? 0 : 1;
        } else if (verb == "pointer") {
            auto words = Words(rest);
            // The frame count stays 0 for both pointer forms, as it does for keys, pad and screen,
            // so these play in the same Step as whatever follows.
            int64_t id = 0;
            if (words.size() == 1 && (words[0] == "cancel" || words[0] == "leave")) {
                c.kind = ScriptCommand::Kind::CancelPointers;
                c.mouseOnly = words[0] == "leave";
            } else if (words.size() == 4 && (words[0] == "down" || words[0] == "move" || words[0] == "up") &&
                       ParseInt(words[1], id) && id >= -1 && id < 1000 && ParseFloat(words[2], c.direction.x) &&
                       ParseFloat(words[3], c.direction.y)) {
                c.kind = ScriptCommand::Kind::Pointer;
                c.phase = words[0] == "down"   ? ScriptInput::Phase::Down
                          : words[0] == "move" ? ScriptInput::Phase::Move
                                               : ScriptInput::Phase::Up;
                c.pointer = static_cast<int>(id);
            } else {
                return fail("pointer needs down|move|up ID X Y (ID from -1 to 999), cancel or leave");
            }
        } else if (verb == "keys" || verb == "pad") {
            c.kind = verb == "keys" ? ScriptCommand::Kind::Keys : ScriptCommand::Kind::Pad;
            if (!ParseAxis(rest, c.direction)) return fail(std::string(verb) + " needs X Y");
        } else if (verb == "screen") {
            c.kind = ScriptCommand::Kind::Screen;
            auto words = Words(rest);
            int64_t w = 0, h = 0;
            auto& sc = c.screen;
            // Both sizes must lie from 1 to 32768, and there must be exactly two or six words, so
            // a partly written safe area is refused.
            const bool sized = (words.size() == 2 || words.size() == 6) && ParseInt(words[0], w) &&
                               ParseInt(words[1], h) && w >= 1 && h >= 1 && w <= 1 << 15 && h <= 1 << 15;
            // A value too large for int may be narrowed here, but sized is then false and the
            // command is dropped by the failure below.
            sc.width = static_cast<int>(w);
            sc.height = static_cast<int>(h);
            sc.hasSafeArea = words.size() == 6;
            if (!sized || (sc.hasSafeArea && !(ParseFloat(words[2], sc.safeX) && ParseFloat(words[3], sc.safeY) &&
                                               ParseFloat(words[4], sc.safeWidth) &&
                                               ParseFloat(words[5], sc.safeHeight))))
                return fail("screen needs WIDTH HEIGHT (1 to 32768 pixels), then optionally the safe area X Y W H");
        } else {
            return fail("unknown command \"" + std::string(verb) +
                        "\" (wait, joystick, tap, drag, back, focus, pointer, keys, pad, screen)");
        }
        // Keeps the running total that the next "@FRAME" is measured from: after "wait 1" at 60
        // frames a second it is 60, so "@90 back" first adds a wait of 30.
        elapsed += ScriptPlayer::FramesOf(c);
        out.push_back(std::move(c));
    }
    return out;
}

// Tap and drag have fixed lengths whatever their frames field says, so commands built by hand,
// without the parser, are also timed correctly.
int ScriptPlayer::FramesOf(const ScriptCommand& c) {
    switch (c.kind) {
        case ScriptCommand::Kind::Tap:
            return kTapFrames;
        case ScriptCommand::Kind::Drag:
            return kDragMoveFrames + 2;  // down, the moves, up
        default:
            return c.frames;
    }
}

// Summed in 64 bits, since a script may hold many day-long waits. An empty script totals 0, so
// Done is true from the start.
int64_t ScriptPlayer::TotalFrames() const {
    int64_t total = 0;
    for (const ScriptCommand& c : commands_) total += FramesOf(c);
    return total;
}

// Delivers the command's first input, and is called while its frame count is still 0. The current
// index must be within the list.
bool ScriptPlayer::Begin(ScriptInput& input, std::string& error) {
    const ScriptCommand& c = commands_[index_];
    std::string why;
    // Reads why by reference when it is called, so it picks up the message that ScreenPointOf has
    // just written.
    auto fail = [&] {
        error = "line " + std::to_string(c.line) + ": " + why;
        return false;
    };
    switch (c.kind) {
        case ScriptCommand::Kind::Wait:
            break;
        case ScriptCommand::Kind::Joystick:
            input.SetJoystick(c.direction);
            break;
        case ScriptCommand::Kind::Back:
            input.Back();
            break;
        case ScriptCommand::Kind::Focus:
            input.SetFocused(c.focused);
            break;
        case ScriptCommand::Kind::Pointer:
            input.WindowPointer(c.phase, c.pointer, c.direction);
            break;
        case ScriptCommand::Kind::CancelPointers:
            input.CancelPointers(c.mouseOnly);
            break;
        case ScriptCommand::Kind::Keys:
            input.SetKeyAxis(c.direction);
            break;
        case ScriptCommand::Kind::Pad:
            input.SetGamepadAxis(c.direction);
            break;
        case ScriptCommand::Kind::Screen:
            input.SetScreen(c.screen);
            break;
        case ScriptCommand::Kind::Tap:
        case ScriptCommand::Kind::Drag:
            // Paths are looked up when the command plays, not when it is parsed, so an object may
            // appear during the script. Both ends of a drag are found before the press, so a
            // missing target fails without leaving a finger down.
            if (!input.ScreenPointOf(c.path, from_, why)) return fail();
            to_ = from_;
            if (c.kind == ScriptCommand::Kind::Drag && !input.ScreenPointOf(c.toPath, to_, why))
                return fail();
            input.Pointer(ScriptInput::Phase::Down, from_);
            break;
    }
    return true;
}

// Plays at most one frame per call. Finished and zero-length commands are passed within the same
// call, so the next command starts without an idle frame. If Begin fails, the position does not
// move, and another call would try the same command again.
bool ScriptPlayer::Step(ScriptInput& input, std::string& error) {
    // Commands that last no frames (a zero wait) pass at once.
    while (index_ < commands_.size()) {
        const ScriptCommand& c = commands_[index_];
        const int total = FramesOf(c);
        // Inputs that take no frame (the window's, written down) play here too.
        if (frame_ == 0 && (total > 0 || c.kind != ScriptCommand::Kind::Wait) && !Begin(input, error))
            return false;
        if (frame_ < total) {
            // Frame 0 had its input from Begin, so only later frames send more. A tap has total 2:
            // down on frame 0, up on frame 1.
            if (frame_ > 0) {
                if (c.kind == ScriptCommand::Kind::Tap && frame_ == total - 1) {
                    input.Pointer(ScriptInput::Phase::Up, from_);
                } else if (c.kind == ScriptCommand::Kind::Drag) {
                    if (frame_ == total - 1) {
                        input.Pointer(ScriptInput::Phase::Up, to_);
                    } else {
                        // A drag has total 14: the press on frame 0, moves on frames 1 to 12, and
                        // the release on frame 13. So t runs from 1/12 to exactly 1, and the last
                        // move is already on the target when the finger lifts.
                        const float t = static_cast<float>(frame_) / static_cast<float>(kDragMoveFrames);
                        input.Pointer(ScriptInput::Phase::Move, Engine::Vector2::Lerp(from_, to_, t));
                    }
                }
            }
            // Both counters advance together: frame_ restarts with each command, while played_
            // runs on for Done.
            ++frame_;
            ++played_;
            return true;
        }
        // Finished: let the stick go before whatever comes next.
        if (c.kind == ScriptCommand::Kind::Joystick) input.SetJoystick({});
        ++index_;
        // Begin runs only when this is 0, so without the reset the next command would never send
        // its first input.
        frame_ = 0;
    }
    // Reached once the list is used up. No frame is counted, so further calls do nothing and still
    // succeed.
    return true;
}

}  // namespace App
