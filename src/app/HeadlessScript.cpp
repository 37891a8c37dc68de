#include "app/HeadlessScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace App {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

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
    frames = static_cast<int>(std::lround(static_cast<double>(seconds) * fps));
    if (seconds > 0 && frames == 0) frames = 1;
    return true;
}

std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    while (!(s = Trim(s)).empty()) {
        std::size_t end = s.find_first_of(" \t");
        out.push_back(s.substr(0, end));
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

}  // namespace

std::string FormatScriptCommand(const ScriptCommand& c, int framesPerSecond) {
    switch (c.kind) {
        case ScriptCommand::Kind::Wait: return "wait " + Seconds(c.frames, framesPerSecond);
        case ScriptCommand::Kind::Joystick: {
            char stick[64];
            std::snprintf(stick, sizeof stick, "%.9g %.9g ", c.direction.x, c.direction.y);
            return "joystick " + std::string(stick) + Seconds(c.frames, framesPerSecond);
        }
        case ScriptCommand::Kind::Tap: return "tap " + c.path;
        case ScriptCommand::Kind::Drag: return "drag " + c.path + " -> " + c.toPath;
        case ScriptCommand::Kind::Back: return "back";
        case ScriptCommand::Kind::Focus: return c.focused ? "focus on" : "focus off";
    }
    return "";
}

std::optional<std::vector<ScriptCommand>> ParseScript(std::string_view text, int framesPerSecond,
                                                      std::string& error) {
    std::vector<ScriptCommand> out;
    int lineNumber = 0;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        ++lineNumber;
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
            if (c.direction.magnitude() > 1.f) c.direction = c.direction.normalized();
        } else if (verb == "tap") {
            c.kind = ScriptCommand::Kind::Tap;
            c.path = std::string(rest);
            if (c.path.empty()) return fail("tap needs the path of a UI object");
            c.frames = ScriptPlayer::kTapFrames;
        } else if (verb == "drag") {
            c.kind = ScriptCommand::Kind::Drag;
            std::size_t arrow = rest.find("->");
            if (arrow == std::string_view::npos) return fail("drag needs FROM -> TO");
            c.path = std::string(Trim(rest.substr(0, arrow)));
            c.toPath = std::string(Trim(rest.substr(arrow + 2)));
            if (c.path.empty() || c.toPath.empty()) return fail("drag needs FROM -> TO");
            c.frames = ScriptPlayer::FramesOf(c);
        } else if (verb == "back") {
            c.kind = ScriptCommand::Kind::Back;
            if (!rest.empty()) return fail("back takes nothing after it");
            c.frames = 1;
        } else if (verb == "focus") {
            c.kind = ScriptCommand::Kind::Focus;
            if (rest != "on" && rest != "off") return fail("focus needs on or off");
            c.focused = rest == "on";
            c.frames = 1;
        } else {
            return fail("unknown command \"" + std::string(verb) +
                        "\" (wait, joystick, tap, drag, back, focus)");
        }
        out.push_back(std::move(c));
    }
    return out;
}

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

int64_t ScriptPlayer::TotalFrames() const {
    int64_t total = 0;
    for (const ScriptCommand& c : commands_) total += FramesOf(c);
    return total;
}

bool ScriptPlayer::Begin(ScriptInput& input, std::string& error) {
    const ScriptCommand& c = commands_[index_];
    std::string why;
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
        case ScriptCommand::Kind::Tap:
        case ScriptCommand::Kind::Drag:
            if (!input.ScreenPointOf(c.path, from_, why)) return fail();
            to_ = from_;
            if (c.kind == ScriptCommand::Kind::Drag && !input.ScreenPointOf(c.toPath, to_, why))
                return fail();
            input.Pointer(ScriptInput::Phase::Down, from_);
            break;
    }
    return true;
}

bool ScriptPlayer::Step(ScriptInput& input, std::string& error) {
    // Commands that last no frames (a zero wait) pass at once.
    while (index_ < commands_.size()) {
        const ScriptCommand& c = commands_[index_];
        const int total = FramesOf(c);
        if (frame_ == 0 && total > 0 && !Begin(input, error)) return false;
        if (frame_ < total) {
            if (frame_ > 0) {
                if (c.kind == ScriptCommand::Kind::Tap && frame_ == total - 1) {
                    input.Pointer(ScriptInput::Phase::Up, from_);
                } else if (c.kind == ScriptCommand::Kind::Drag) {
                    if (frame_ == total - 1) {
                        input.Pointer(ScriptInput::Phase::Up, to_);
                    } else {
                        const float t = static_cast<float>(frame_) / static_cast<float>(kDragMoveFrames);
                        input.Pointer(ScriptInput::Phase::Move, Engine::Vector2::Lerp(from_, to_, t));
                    }
                }
            }
            ++frame_;
            ++played_;
            return true;
        }
        // Finished: let the stick go before whatever comes next.
        if (c.kind == ScriptCommand::Kind::Joystick) input.SetJoystick({});
        ++index_;
        frame_ = 0;
    }
    return true;
}

}  // namespace App
