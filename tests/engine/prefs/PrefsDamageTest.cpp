// The store against files and devices that fight back: schemas our statements cannot run on, damage in
// pages that hold no progress, journals that cannot be written, a full disk.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/FaultyVfs.h"
#include "support/ScratchDir.h"
#include "engine/core/Log.h"
#include "engine/prefs/SqlitePrefs.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

// Works on its own connection, apart from any store, to put a file into a state the store's API
// cannot produce. A failed open ends just this helper, since ASSERT returns from the function it
// stands in. The test around it goes on.
void Sql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// One damaged store may be set aside as up to three files. The -wal and -shm companions are
// skipped, so each store counts once.
std::vector<fs::path> CopiesAside(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("prefs.db.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
            out.push_back(entry.path());
    }
    return out;
}

// A store with progress in it, closed.
void SaveProgress(const fs::path& file, int keys = 20) {
    auto prefs = SqlitePrefs::Open(file);
    prefs->SetInt("Money", 500);
    // With the default of 20 keys, HelpersData0 to HelpersData19 plus Money make the 21 values
    // that the warnings below are expected to count.
    for (int i = 0; i < keys; ++i) prefs->SetString("HelpersData" + std::to_string(i), "{\"helpers\":[]}");
    prefs->Commit();
}

// Each case opens the store twice. The first opening must recover and say so, and the second must
// be quiet, which shows that the rebuilt file no longer carries the trigger.
TEST(PrefsDamageTest, ASchemaOurStatementsCannotRunOnIsDamageAndEveryValueIsCarriedOver) {
    struct Case {
        const char* name;
        const char* sql;
    } cases[] = {
        // Passes the integrity check, but preparing our upsert fails: it used to abort every start.
        {"trigger naming a dropped table",
         "CREATE TABLE z(a); CREATE TRIGGER t AFTER INSERT ON kv BEGIN INSERT INTO z VALUES(1); END; DROP TABLE z"},
        // Prepares, but refuses every write.
        {"trigger refusing writes",
         "CREATE TRIGGER t BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'no'); END"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir("blockstead-prefs");
        const fs::path file = dir.path() / "prefs.db";
        SaveProgress(file);
        Sql(file, c.sql);

        LogCapture log;
        auto prefs = SqlitePrefs::Open(file);
        // ASSERT and not EXPECT, because the next line indexes the first warning and must not run
        // on an empty list.
        ASSERT_EQ(log.Warnings().size(), 1u);
        const std::string warning = log.Warnings()[0];
        EXPECT_NE(warning.find("damaged"), std::string::npos) << warning;
        EXPECT_NE(warning.find("21 saved values carried over, 0 lost"), std::string::npos) << warning;
        EXPECT_EQ(CopiesAside(dir.path()).size(), 1u);
        EXPECT_TRUE(prefs->IsPersistent());
        EXPECT_EQ(prefs->GetInt("Money"), 500);
        // Writing after the recovery matters: both triggers fire on inserts into kv, so a trigger
        // copied along with the values would break this save.
        prefs->SetInt("Money", 600);
        prefs->Commit();
        prefs.reset();

        log.Clear();
        prefs = SqlitePrefs::Open(file);
        EXPECT_TRUE(log.Warnings().empty());
        EXPECT_EQ(prefs->GetInt("Money"), 600);
        EXPECT_EQ(prefs->GetString("HelpersData19"), "{\"helpers\":[]}");
    }
}

// Overwrites the file's last pages with junk.
void SmashLastPages(const fs::path& file, int pages) {
    // Opening with in and out together keeps the existing bytes. With out alone the stream would
    // cut the file to nothing before the junk is written.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    const auto size = static_cast<std::streamoff>(fs::file_size(file));
    const std::string junk(static_cast<std::size_t>(pages) * 4096, '\xA5');
    // For 3 pages the junk is 12288 bytes and starts that far before the end. The file must be at
    // least that long, or the position would be negative.
    f.seekp(size - static_cast<std::streamoff>(junk.size()));
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

TEST(PrefsDamageTest, DamageToOtherTablesInTheFileCostsNoProgress) {
    // A save from before the analytics queue had a file of its own: the queue's pages come after the
    // progress and are the ones that break.
    ScratchDir dir("blockstead-prefs");
    const fs::path file = dir.path() / "prefs.db";
    SaveProgress(file);
    // Leaving WAL mode first makes the new rows land in the main file itself, where SmashLastPages
    // can reach them. The recursive query counts from 1 to 3000, enough rows to fill far more than
    // the three pages that get broken.
    Sql(file,
        "PRAGMA journal_mode=DELETE; CREATE TABLE analytics_queue(id INTEGER PRIMARY KEY, name TEXT, params TEXT);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO analytics_queue(name, params) SELECT 'level_start', printf('{\"level\":%d}', i) FROM n");
    SmashLastPages(file, 3);

    LogCapture log;
    auto prefs = SqlitePrefs::Open(file);
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find("is damaged"), std::string::npos) << log.Warnings()[0];
    EXPECT_NE(log.Warnings()[0].find("21 saved values carried over, 0 lost"), std::string::npos)
        << log.Warnings()[0];
    EXPECT_EQ(prefs->GetInt("Money"), 500);
    EXPECT_EQ(prefs->GetString("HelpersData7"), "{\"helpers\":[]}");
}

TEST(PrefsDamageTest, DamageInsideTheKeyTableCarriesTheKeysBothSidesOfItAndCountsTheLost) {
    ScratchDir dir("blockstead-prefs");
    const fs::path file = dir.path() / "prefs.db";
    {
        auto prefs = SqlitePrefs::Open(file);
        for (int i = 0; i < 300; ++i) {
            char key[16];
            // Zero padding makes text order equal number order, so k000 and k299 are the two ends
            // of the key range and lie on either side of damage in the middle.
            std::snprintf(key, sizeof key, "k%03d", i);
            prefs->SetString(key, std::string(200, 'v'));
        }
    }
    // A leaf page in the middle of the key table.
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        const std::string junk(4096, '\xA5');
        // Integer division rounds the middle of the file down to a page start, so exactly one page
        // is hit. A file of 77824 bytes gives 38912, then 9 whole pages, then offset 36864.
        f.seekp(static_cast<std::streamoff>(fs::file_size(file) / 2 / 4096 * 4096));
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    LogCapture log;
    auto prefs = SqlitePrefs::Open(file);
    ASSERT_EQ(log.Warnings().size(), 1u);
    const std::string warning = log.Warnings()[0];
    EXPECT_NE(warning.find("damaged"), std::string::npos) << warning;
    EXPECT_NE(warning.find("carried over"), std::string::npos) << warning;
    int kept = 0;
    for (int i = 0; i < 300; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "k%03d", i);
        kept += prefs->HasKey(key) ? 1 : 0;
    }
    EXPECT_TRUE(prefs->HasKey("k000"));
    EXPECT_TRUE(prefs->HasKey("k299"));
    // The exact count depends on how many rows the broken page held, so only bounds are checked:
    // something was lost, but fewer than 100 of the 300 keys.
    EXPECT_GT(kept, 200);
    EXPECT_LT(kept, 300);
}

TEST(PrefsDamageTest, AStoreWhoseJournalCannotBeWrittenPlaysOnInMemoryWithOneWarning) {
    ScratchDir dir("blockstead-prefs");
    const fs::path file = dir.path() / "prefs.db";
    SaveProgress(file);
    FaultyVfs vfs("-wal");
    // Set after SaveProgress has closed its store, so the 21 values are already in the file and
    // only the later opening meets the failure.
    vfs.failWritesWith = SQLITE_IOERR_WRITE;

    LogCapture log;
    auto prefs = SqlitePrefs::Open(file);
    ASSERT_EQ(log.Warnings().size(), 1u);
    const std::string warning = log.Warnings()[0];
    EXPECT_NE(warning.find("cannot be used"), std::string::npos) << warning;
    EXPECT_NE(warning.find("21 saved values carried over"), std::string::npos) << warning;
    EXPECT_FALSE(prefs->IsPersistent());
    EXPECT_FALSE(prefs->CanSave());
    // The file itself is sound here, so it must stay where it is and not be set aside as damaged.
    EXPECT_TRUE(CopiesAside(dir.path()).empty());
    // The player sees their progress and plays on; nothing more is said every tick.
    EXPECT_EQ(prefs->GetInt("Money"), 500);
    for (int tick = 0; tick < 100; ++tick) {
        prefs->SetInt("Money", 500 + tick);
        prefs->Commit();
    }
    // The last tick is 99, and 500 + 99 = 599.
    EXPECT_EQ(prefs->GetInt("Money"), 599);
    EXPECT_EQ(log.Warnings().size(), 1u);
}

TEST(PrefsDamageTest, AReadOnlyJournalForAnotherUserFallsBackToMemory) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes read-only files; the test above covers the failure";
    ScratchDir dir("blockstead-prefs");
    const fs::path file = dir.path() / "prefs.db";
    SaveProgress(file);
    // Leave a -wal behind: a second connection keeps it from being removed at close.
    sqlite3* other = nullptr;
    sqlite3_open(file.c_str(), &other);
    // SQLite opens files lazily, so this read is what brings the -wal into being. Without it there
    // would be no file for the permission change below, which throws on a missing path.
    sqlite3_exec(other, "SELECT 1 FROM kv", nullptr, nullptr, nullptr);
    fs::permissions(file.string() + "-wal", fs::perms::owner_read);
    LogCapture log;
    auto prefs = SqlitePrefs::Open(file);
    EXPECT_EQ(log.Warnings().size(), 1u);
    EXPECT_FALSE(prefs->CanSave());
    EXPECT_EQ(prefs->GetInt("Money"), 500);
    // Done while the other connection is still open, because closing the last connection can
    // delete the -wal and the call would then throw.
    fs::permissions(file.string() + "-wal", fs::perms::owner_all);
    sqlite3_close(other);
}

TEST(PrefsDamageTest, AFullDiskWarnsOnceKeepsEveryWriteAndSavesItWhenThereIsSpaceAgain) {
    ScratchDir dir("blockstead-prefs");
    const fs::path file = dir.path() / "prefs.db";
    SaveProgress(file);
    FaultyVfs vfs;
    auto prefs = SqlitePrefs::Open(file);
    ASSERT_TRUE(prefs->CanSave());

    LogCapture log;
    // Turned on only after the store has opened as savable, so the failure strikes a running game
    // and not the start.
    vfs.failWritesWith = SQLITE_FULL;
    for (int tick = 1; tick <= 200; ++tick) {
        prefs->SetInt("Money", 500 + tick);
        // Seven keys, Tick0 to Tick6, are written over and over while nothing can be saved. Tick
        // 200 is the last, and 200 % 7 = 4, so Tick4 must end up as 200.
        prefs->SetString("Tick" + std::to_string(tick % 7), std::to_string(tick));
        // The file still holds this key while the disk is full. The delete has to be remembered
        // through the 150 ticks that follow and must hide the saved value.
        if (tick == 50) prefs->DeleteKey("HelpersData3");
        prefs->Commit();
        // The game goes on with what it has, not with what the file last held.
        ASSERT_EQ(prefs->GetInt("Money"), 500 + tick);
    }
    // Shows that the fault was really met. Otherwise the test could pass without a single failed
    // save.
    EXPECT_GT(vfs.failedWrites.load(), 0);
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find("tries again"), std::string::npos) << log.Warnings()[0];
    EXPECT_FALSE(prefs->CanSave());
    EXPECT_FALSE(prefs->HasKey("HelpersData3"));

    vfs.failWritesWith = SQLITE_OK;
    // No new write comes before this commit, so what it saves is the backlog kept from the failed
    // ticks.
    prefs->Commit();
    EXPECT_TRUE(prefs->CanSave());
    EXPECT_TRUE(log.Contains("saving works again"));
    prefs.reset();

    log.Clear();
    prefs = SqlitePrefs::Open(file);
    EXPECT_TRUE(log.Warnings().empty());
    // 500 + 200 from the last tick, read from the file by a fresh store.
    EXPECT_EQ(prefs->GetInt("Money"), 700);
    EXPECT_EQ(prefs->GetString("Tick4"), "200");
    EXPECT_FALSE(prefs->HasKey("HelpersData3"));
    EXPECT_TRUE(prefs->HasKey("HelpersData4"));
}

TEST(PrefsDamageTest, ADeleteAllDuringAFullDiskIsReplayedBeforeTheLaterWrites) {
    ScratchDir dir("blockstead-prefs");
    const fs::path file = dir.path() / "prefs.db";
    SaveProgress(file);
    FaultyVfs vfs;
    auto prefs = SqlitePrefs::Open(file);
    vfs.failWritesWith = SQLITE_FULL;
    prefs->DeleteAll();
    prefs->Commit();
    // The order is the point. A delete replayed after this write would take Level with it, and a
    // delete forgotten in the backlog would bring Money back.
    prefs->SetInt("Level", 1);
    prefs->Commit();
    EXPECT_FALSE(prefs->HasKey("Money"));
    vfs.failWritesWith = SQLITE_OK;
    // There is no Commit after the disk recovers: closing the store has to save the backlog by
    // itself.
    prefs.reset();
    prefs = SqlitePrefs::Open(file);
    EXPECT_FALSE(prefs->HasKey("Money"));
    EXPECT_EQ(prefs->GetInt("Level"), 1);
}

// Keys saved every tick keep their entry between commits: a committed value must neither be read
// back in place of the file nor be written again over a later one.
TEST(PrefsDamageTest, AKeySavedEveryTickReadsTheFileOnceCommittedAndReplaysOnlyItsLatestValue) {
    ScratchDir dir("blockstead-prefs");
    const fs::path file = dir.path() / "prefs.db";
    FaultyVfs vfs;
    auto prefs = SqlitePrefs::Open(file);
    prefs->SetString("InventoryData0", std::string(5000, 'a'));
    prefs->SetInt("Money", 1);
    prefs->Commit();
    // A second connection changes the committed row behind the store's back. Reading "outside"
    // next proves that the value comes from the file and not from the entry kept for the key.
    Sql(file, "UPDATE kv SET value = 'outside' WHERE key = 'InventoryData0'");
    EXPECT_EQ(prefs->GetString("InventoryData0"), "outside");

    LogCapture log;
    vfs.failWritesWith = SQLITE_FULL;
    prefs->SetString("InventoryData0", "short");
    prefs->Commit();
    // The same key changes from text to integer and back within one tick, on top of a value whose
    // save has already failed. Only the last of these may reach the file.
    prefs->SetInt("InventoryData0", 7);
    prefs->SetString("InventoryData0", "shorter");
    prefs->Commit();
    EXPECT_EQ(prefs->GetString("InventoryData0"), "shorter");
    vfs.failWritesWith = SQLITE_OK;
    prefs->Commit();
    prefs.reset();

    prefs = SqlitePrefs::Open(file);
    EXPECT_EQ(prefs->GetString("InventoryData0"), "shorter");
    // Money was committed before the trouble began and must be untouched by the replay.
    EXPECT_EQ(prefs->GetInt("Money"), 1);
}

}  // namespace
}  // namespace Engine
