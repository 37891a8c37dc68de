/*
 * Picks the game's data folder by trying the XDG variable, then the home folder, then the current
 * directory, and creates it before returning it. The two file helpers only join a name to the
 * folder they are given and touch no disk.
 */
#include "engine/prefs/DataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

fs::path HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // No HOME (started by a service manager): ask the password database.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives result 0 with found still null, so both are tested. The
    // strings of the entry live in buffer, so pw_dir is copied into the returned path first.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
        return found->pw_dir;
    }
    return {};
}

}  // namespace

fs::path DefaultDataDir() {
    fs::path base;
    // The XDG rules say a relative value is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else if (fs::path home = HomeDir(); !home.empty()) {
        base = home / ".local" / "share";
    } else {
        std::error_code ec;
        base = fs::current_path(ec);
        Log::Warning("No home folder found; keeping game data under " + base.string());
    }
    fs::path dir = base / "blockstead";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) Log::Warning("Cannot create the data folder " + dir.string() + ": " + ec.message());
    return dir;
}

fs::path PrefsFile(const fs::path& dataDir) {
    return dataDir / "prefs.db";
}

fs::path AnalyticsFile(const fs::path& dataDir) {
    return dataDir / "analytics.db";
}

}  // namespace Engine
