// The save store's open on arbitrary file bytes: whatever the file holds, Open gives a working store
// (the file moved aside when it is damaged) and reads and writes never crash.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "engine/prefs/SqlitePrefs.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path dir = [] {
        Fuzz::QuietLog();
        // Memory-backed when there is one: the store syncs every commit.
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("blockstead-fuzz-store-" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    const fs::path file = dir / "prefs.db";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        auto prefs = Engine::SqlitePrefs::Open(file);
        (void)prefs->GetInt("Money");
        (void)prefs->GetString("InventoryData0");
        (void)prefs->HasKey("Level");
        prefs->SetInt("Money", 5);
        prefs->Commit();
        if (prefs->GetInt("Money") != 5) __builtin_trap();
    }
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove(entry.path(), ec);
    return 0;
}
