// Child process for the crash tests of the preferences store: it writes like the game does and waits to
// be killed with SIGKILL at a moment the test picks.
//
//   prefs_writer <store file> pending   commit one tick, print "committed", then write a large uncommitted
//                                       tick, print "pending" and sleep
//   prefs_writer <store file> ticks     commit tick after tick, printing each tick's number once committed

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/prefs/SqlitePrefs.h"

namespace {

void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

[[noreturn]] void SleepForever() {
    for (;;) pause();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <store file> pending|ticks\n", argv[0]);
        return 2;
    }
    auto prefs = Engine::SqlitePrefs::Open(argv[1]);
    if (!prefs->IsPersistent()) return 3;

    if (std::strcmp(argv[2], "pending") == 0) {
        prefs->SetInt("committed", 42);
        prefs->SetString("committedText", "kept");
        prefs->Commit();
        Say("committed");
        // More than the page cache holds, so SQLite spills uncommitted pages into the WAL file.
        const std::string filler(4000, 'p');
        for (int i = 0; i < 2000; ++i) prefs->SetString("pending" + std::to_string(i), filler);
        prefs->SetInt("committed", 7);
        Say("pending");
        SleepForever();
    }
    if (std::strcmp(argv[2], "ticks") == 0) {
        for (int tick = 1;; ++tick) {
            // Three values that must always agree after a crash.
            prefs->SetInt("tick", tick);
            prefs->SetString("tickText", "tick " + std::to_string(tick) + std::string(500, '.'));
            prefs->SetInt("tickCopy", tick);
            prefs->Commit();
            Say(std::to_string(tick));
        }
    }
    std::fprintf(stderr, "unknown mode %s\n", argv[2]);
    return 2;
}
