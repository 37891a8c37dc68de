/*
 * Turns the argument list into an AppOptions and holds the help text. ParseOptions works in two
 * stages: one pass from left to right stores what each argument asks for, then a row of checks
 * refuses combinations that do not go together. Since those checks see only the finished options,
 * the order of arguments on the command line does not matter to them. Number texts go through two
 * helpers that accept a text only when all of it was read. The first problem found ends the parse
 * with nullopt and one message in `error`. Paths are stored as given and not looked up on disk
 * here.
 */
#include "app/AppOptions.h"

#include <charconv>

namespace App {
namespace {

// The type of `out` sets the range, because from_chars reports a value that does not fit. It skips
// no spaces and takes no leading plus; an empty text is an error too. The comparison with `end`
// refuses leftovers: "12x" stops at the x. In that case `out` already holds 12, so a caller must
// not use it after false.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Accepts both ends of the range, 0 and kMaxRunSeconds. Unlike ParseNumber it takes fractions and
// exponents, so "1e3" is 1000. `used` counts the characters read: for "5s" it is 1 against a size
// of 2, and the text is refused. `out` is written before the range is tested, so it means nothing
// after false.
bool ParseSeconds(const std::string& text, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(text, &used);
        // Also refuses inf and nan, which compare false.
        return used == text.size() && out >= 0 && out <= kMaxRunSeconds;
    } catch (...) {
        // stod throws when there is no number to read ("abc") and when the value does not fit a
        // double ("1e999"); both become a plain refusal, so the caller can word the message.
        return false;
    }
}

}  // namespace

// The defaults and limits are written out by hand: 720x1280, 90 seconds and 1 level repeat the
// initial values in AppOptions, and 31536000 is kMaxRunSeconds (365 * 24 * 3600). A change there
// needs the same change here, as does a new option in ParseOptions.
std::string UsageText() {
    return "usage: blockstead [OPTION]...\n"
           "Plays in a window by default; --headless or --screenshot run without one.\n"
           "\n"
           "  --headless             no window: a fixed 60 Hz step, as fast as the machine goes\n"
           "  --screenshot FILE      render offscreen and write the last frame to FILE (PNG)\n"
           "  --frames N             stop after N frames (default headless 5 s, screenshot 60 frames)\n"
           "  --seconds S            stop after S seconds of game time (at most a year: 31536000)\n"
           "  --script FILE          play timed inputs: wait S, joystick X Y S, tap PATH, drag FROM -> TO,\n"
           "                         back, focus off, focus on; @FRAME in front plays a line at that frame\n"
           "                         (what the window's --record writes: pointer, keys, pad, screen)\n"
           "  --autoplay             headless: a bot plays from the save it finds (the tutorial, every site,\n"
           "                         the portal) through a player's inputs; exit 0 once it has passed the\n"
           "                         portal of the last level asked, 1 when stuck (its decisions are logged)\n"
           "  --levels N             with --autoplay: how many levels' portals to pass (default 1; 0: stop\n"
           "                         when the tutorial is over)\n"
           "  --stuck-seconds S      how long the bot may go without progress (default 90)\n"
           "  --record FILE          write the inputs (the bot's, or yours in the window) to FILE as a\n"
           "                         script --script plays back; the window then steps 1/60 s a frame\n"
           "  --quit-after S         leave as a player does (the app to the background, every save\n"
           "                         committed, the process ends) after S seconds of game time; exit 0\n"
           "  --kill-after S         headless: end the process on the spot after S seconds of game time, as\n"
           "                         a kill does (nothing more is committed); exit 137\n"
           "  --commit-log FILE      before each save commit, write one JSON line of what the player\n"
           "                         holds (level, coins, inventory, tools, buildings, tutorial step)\n"
           "  --replay FILE          headless --script FILE that prints a state hash once a game second\n"
           "                         (\"t=S hash=H\": positions in every scene, inventory, coins, saved values)\n"
           "  --plot FILE            with --autoplay: draw coins and resources over time, events marked, as a PNG\n"
           "  --hashes               print those hash lines in any headless run (the bot's, for one) and\n"
           "                         in the window while it records\n"
           "  --expect-hashes FILE   headless: fail at the first second whose hash is not the one in FILE\n"
           "  --dump-state S         headless: print every object's position at game second S\n"
           "  --report               print what the run ended with as one line of JSON on stdout\n"
           "  --audio-dump FILE      headless or screenshot: record the sound (music and effects) to a WAV\n"
           "  --list-ui              print the paths of the UI objects on screen at the end (for tap/drag)\n"
           "  --save-counter         add one to the saved key Debug.SavedFrames every frame (crash tests)\n"
           "  --data-dir DIR         the save folder (headless and screenshot runs use a scratch one)\n"
           "  --assets DIR           the game's assets folder\n"
           "  --scene NAME           start the named scene instead of the game (demo, for example)\n"
           "  --seed N               seed of the game's random numbers\n"
           "  --size WxH             screen size in pixels (default 720x1280)\n"
           "  --admin, --no-admin    turn the admin switch (free resources) on or off\n"
           "  --unlimited-gold, --no-unlimited-gold   turn unlimited coins on or off\n"
           "  --help, -h             print this and exit\n"
           "\n"
           "Exit codes: 0 done, 1 the run failed (a scene, the display, a file), 2 a bad option or script.\n"
           "Environment: BLOCKSTEAD_SAFE_AREA=l,t,r,b fakes a phone's notches (pixels), "
           "BLOCKSTEAD_ASSETS the assets.\n";
}

// Reads from args[0], so the program's name must already be gone. When an option with a value is
// repeated, the last one wins. --help only sets a flag and parsing goes on, so a bad argument or
// combination beside it is still reported as an error. `error` is left alone on success.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value of the current one. Moving `i` forward here is what
        // keeps the loop from reading the value as an option of its own. The value is not
        // inspected, so one that begins with dashes is taken as well. On false the message is
        // already set and the caller only has to return.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--report") {
            o.report = true;
        } else if (a == "--list-ui") {
            o.listUi = true;
        } else if (a == "--save-counter") {
            o.saveCounter = true;
        } else if (a == "--admin" || a == "--no-admin") {
            // Either spelling fills the optional, with true or false; it stays empty, meaning no
            // override, only when neither was given.
            o.admin = a == "--admin";
        } else if (a == "--unlimited-gold" || a == "--no-unlimited-gold") {
            o.unlimitedGold = a == "--unlimited-gold";
        } else if (a == "--data-dir") {
            if (!value(v)) return std::nullopt;
            o.dataDir = v;
        } else if (a == "--assets") {
            if (!value(v)) return std::nullopt;
            o.assetsDir = v;
        } else if (a == "--script") {
            if (!value(v)) return std::nullopt;
            o.script = v;
        } else if (a == "--replay") {
            if (!value(v)) return std::nullopt;
            // A shorthand for --headless --hashes --script FILE: the checks at the end treat it
            // just like the three written out, so it cannot be combined with --autoplay, for
            // example.
            o.headless = true;
            o.hashes = true;
            o.script = v;
        } else if (a == "--plot") {
            if (!value(v)) return std::nullopt;
            o.plot = v;
        } else if (a == "--hashes") {
            o.hashes = true;
        } else if (a == "--expect-hashes") {
            if (!value(v)) return std::nullopt;
            o.expectHashes = v;
        } else if (a == "--dump-state") {
            if (!value(v)) return std::nullopt;
            int n = 0;
            // Zero is a valid second, and "1.5" is refused because from_chars stops at the point.
            // The comma in the return sets the message first and then yields nullopt; the other
            // one-line refusals do the same.
            if (!ParseNumber(v, n) || n < 0)
                return error = "--dump-state needs a whole non-negative number of seconds", std::nullopt;
            o.dumpStateAt = n;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--record") {
            if (!value(v)) return std::nullopt;
            o.record = v;
        } else if (a == "--quit-after") {
            if (!value(v)) return std::nullopt;
            double s = 0;
            // Parsed into a local first, so the optional is filled only by a valid value. The cast
            // makes the limit print as 31536000 rather than with six decimals.
            if (!ParseSeconds(v, s))
                return error = "--quit-after needs a number of seconds from 0 to " +
                               std::to_string(static_cast<long long>(kMaxRunSeconds)),
                       std::nullopt;
            o.quitAfter = s;
        } else if (a == "--kill-after") {
            if (!value(v)) return std::nullopt;
            double s = 0;
            if (!ParseSeconds(v, s))
                return error = "--kill-after needs a number of seconds from 0 to " +
                               std::to_string(static_cast<long long>(kMaxRunSeconds)),
                       std::nullopt;
            o.killAfter = s;
        } else if (a == "--commit-log") {
            if (!value(v)) return std::nullopt;
            o.commitLog = v;
        } else if (a == "--levels") {
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, o.levels) || o.levels < 0 || o.levels > 1000)
                return error = "--levels needs a whole number of levels from 0 to 1000", std::nullopt;
        } else if (a == "--stuck-seconds") {
            if (!value(v)) return std::nullopt;
            // ParseSeconds lets zero through, so it is ruled out here; its upper limit still
            // applies.
            if (!ParseSeconds(v, o.stuckSeconds) || o.stuckSeconds <= 0)
                return error = "--stuck-seconds needs a positive number of seconds", std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(v)) return std::nullopt;
            o.screenshot = v;
        } else if (a == "--audio-dump") {
            if (!value(v)) return std::nullopt;
            o.audioDump = v;
        } else if (a == "--scene") {
            if (!value(v)) return std::nullopt;
            o.scene = v;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            // The seed is unsigned and 32 bits wide, so from_chars itself refuses "-1" and
            // anything above 4294967295.
            if (!ParseNumber(v, o.seed)) return error = "--seed needs a non-negative integer", std::nullopt;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            int n = 0;
            if (!ParseNumber(v, n) || n < 0)
                return error = "--frames needs a non-negative integer", std::nullopt;
            // Zero is kept as a real limit, distinct from no limit: the window's loop then ends
            // before its first frame.
            o.frames = n;
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            double s = 0;
            if (!ParseSeconds(v, s))
                return error = "--seconds needs a number of seconds from 0 to " +
                               std::to_string(static_cast<long long>(kMaxRunSeconds)) + " (a year)",
                       std::nullopt;
            o.seconds = s;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            auto x = v.find('x');
            // "720x1280" splits at index 3 into "720" and "1280". The npos test must come first,
            // since npos + 1 would wrap to 0. A second x stays in the height's text and fails
            // there.
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), o.width) ||
                !ParseNumber(v.substr(x + 1), o.height) || o.width < 64 || o.height < 64)
                return error = "--size needs WIDTHxHEIGHT", std::nullopt;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else {
            // Options match as whole words, so "--seed=5" ends up here, as does a stray value.
            error = "unknown argument \"" + a + "\" (--help lists the options)";
            return std::nullopt;
        }
    }
    if (!o.audioDump.empty() && !o.headless && o.screenshot.empty()) {
        error = "--audio-dump records headless or --screenshot runs (the window plays to the speakers)";
        return std::nullopt;
    }
    // The bot supplies the inputs itself, so a script would compete with it. --screenshot alone
    // does not count as headless here.
    if (o.autoplay && (!o.headless || !o.script.empty())) {
        error = "--autoplay plays headless and without a --script";
        return std::nullopt;
    }
    // Compares with the default, so an explicit "--levels 1" without --autoplay passes unnoticed.
    if (o.levels != 1 && !o.autoplay) {
        error = "--levels counts the levels --autoplay plays";
        return std::nullopt;
    }
    if (!o.plot.empty() && !o.autoplay) {
        error = "--plot draws what --autoplay played";
        return std::nullopt;
    }
    // True only when neither --headless nor --screenshot was given. Autoplay is known to be
    // headless by now, so recording is left to the bot or to a windowed run.
    const bool window = !o.headless && o.screenshot.empty();
    if (!o.record.empty() && !o.autoplay && !window) {
        error = "--record writes down what --autoplay plays, or what a person plays in the window";
        return std::nullopt;
    }
    if (!o.record.empty() && !o.script.empty()) {
        error = "--record writes inputs down; a --script already is";
        return std::nullopt;
    }
    // The window keeps a fixed step only while it records, so only then do its hashes mean anything.
    if (o.hashes && !o.headless && !(window && !o.record.empty())) {
        error = "--hashes is for headless runs and the window's --record";
        return std::nullopt;
    }
    // Tests whether the option was given, not its value, so "--kill-after 0" needs --headless too.
    // The same holds for --dump-state, --seconds and --frames below.
    if (o.killAfter && !o.headless) {
        error = "--kill-after is for headless runs";
        return std::nullopt;
    }
    if ((!o.expectHashes.empty() || o.dumpStateAt) && !o.headless) {
        error = "--expect-hashes and --dump-state are for headless runs";
        return std::nullopt;
    }
    if (o.seconds && o.frames) {
        error = "give --seconds or --frames, not both";
        return std::nullopt;
    }
    return o;
}

}  // namespace App
