/*
 * Holds the prefs stores to their promises: one set of contract tests runs against both the
 * in-memory and the SQLite store through the Prefs interface, and further tests cover the SQLite
 * file, its recovery from damage, its survival of a killed process, and the choice of data folder.
 * Tests of what was saved close the store, by leaving a scope or by reset, and open it again,
 * because closing commits too. Others look at the file through a raw SQLite connection. Temporary
 * folders are declared before the stores in them, so that a store closes before its folder is
 * removed.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/DataDir.h"
#include "engine/core/Log.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/SqlitePrefs.h"

// Passed to posix_spawn below, so that the child process runs with this process's environment.
extern char** environ;

namespace Engine {
namespace {

namespace fs = std::filesystem;

// Owns a fresh folder with a unique name and removes it with everything in it at the end of its
// scope.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "blockstead-prefs-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, which is why it gets the string's own
        // writable buffer. Afterwards pattern holds the name of the real folder.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code form reports failure without throwing. An exception leaving a destructor
        // would end the whole test program.
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Binary mode keeps every byte as it is, so that copies can be compared exactly. A file that
// cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held, so a shorter text leaves no tail of the old one.
void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs a statement on a store's own connection (test set-up only: the SQL is fixed text).
void Exec(SqlitePrefs& prefs, const char* sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(prefs.Connection(), sql, nullptr, nullptr, &error), SQLITE_OK) << error;
}

// A sound database gives the single row "ok", and a broken one gives a row for each problem. The
// rows are joined, so comparing with "ok" fails on any report of trouble.
std::string IntegrityOf(SqlitePrefs& prefs) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(prefs.Connection(), "PRAGMA integrity_check", -1, &s, nullptr);
    std::string result;
    while (sqlite3_step(s) == SQLITE_ROW) result += reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return result;
}

std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir)) out.push_back(entry.path().filename());
    // Directory iteration has no fixed order. Sorting makes the result the same on every run.
    std::sort(out.begin(), out.end());
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// What every store must do.

class PrefsContractTest : public testing::TestWithParam<std::string> {
protected:
    // The parameter picks the store. From here on the tests see only a Prefs, so both kinds answer
    // to the same expectations.
    void SetUp() override {
        if (GetParam() == "memory") {
            prefs_ = std::make_unique<MemoryPrefs>();
        } else {
            prefs_ = SqlitePrefs::Open(dir_.path() / "prefs.db");
        }
    }
    // Members are destroyed in reverse order, so the store declared below closes its file before
    // this folder is removed.
    TempDir dir_;
    std::unique_ptr<Prefs> prefs_;
};

TEST_P(PrefsContractTest, RoundTripsIntsAndStringsUnderAnyKey) {
    Prefs& prefs = *prefs_;
    // Includes the empty key and one that would end a quoted SQL literal and drop the table if
    // keys were pasted into statements.
    const std::string keys[] = {"Money", "", "InventoryData0", "key with spaces", "k'); DROP TABLE kv; --"};
    const int32_t ints[] = {0, 1, -1, std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max()};
    // The length 10 is needed for the text with a zero byte: 3 characters, the zero and 6 more.
    // Without it the constructor would stop at the zero and the case would test nothing.
    const std::string strings[] = {"",
                                   "hello",
                                   "\xC5\xBDlut\xC3\xBD k\xC5\xAF\xC5\x88 \xF0\x9F\x90\xB7",
                                   std::string("nul\0inside", 10),
                                   std::string(100000, 'x'),
                                   R"({"items":[0,0,0],"tools":[],"armor":[],"currentTool":-1})"};
    // Each write replaces the one before it, and every key passes from integers to strings. The
    // defaults 12345 and "default" are not among the values, so a lost write shows as a wrong
    // result.
    for (const auto& key : keys) {
        SCOPED_TRACE("key '" + key + "'");
        for (int32_t value : ints) {
            prefs.SetInt(key, value);
            EXPECT_EQ(prefs.GetInt(key, 12345), value);
        }
        for (const auto& value : strings) {
            prefs.SetString(key, value);
            EXPECT_EQ(prefs.GetString(key, "default"), value);
        }
        EXPECT_TRUE(prefs.HasKey(key));
    }
    prefs.Commit();
    // After the commit the SQL-like key still holds the last string written to it, the JSON
    // record.
    EXPECT_EQ(prefs.GetString(keys[4]), strings[5]);
}

TEST_P(PrefsContractTest, MissingKeysGiveTheDefaultAndKeysMatchExactly) {
    Prefs& prefs = *prefs_;
    EXPECT_FALSE(prefs.HasKey("Money"));
    EXPECT_EQ(prefs.GetInt("Money"), 0);
    EXPECT_EQ(prefs.GetInt("Money", -7), -7);
    EXPECT_EQ(prefs.GetString("InventoryData0"), "");
    EXPECT_EQ(prefs.GetString("InventoryData0", "none"), "none");

    prefs.SetInt("Money", 10);
    // Keys that differ in case, by a trailing space or by a missing last letter are different
    // keys.
    EXPECT_FALSE(prefs.HasKey("money"));
    EXPECT_FALSE(prefs.HasKey("Money "));
    EXPECT_FALSE(prefs.HasKey("Mone"));
    EXPECT_EQ(prefs.GetInt("money", 3), 3);
}

TEST_P(PrefsContractTest, AnIntegerInTextFormReadsAsThatIntegerAndOtherwiseKindsStaySeparate) {
    Prefs& prefs = *prefs_;
    prefs.SetInt("a", 5);
    // An integer read as text gives the default, although text made of digits reads as an integer
    // further down. The conversion goes one way only.
    EXPECT_EQ(prefs.GetString("a", "dflt"), "dflt");
    prefs.SetString("a", "x");  // replaces the integer
    EXPECT_EQ(prefs.GetInt("a", 9), 9);
    EXPECT_EQ(prefs.GetString("a"), "x");
    // "Money" saved as the text "500" is still 500 coins.
    prefs.SetString("digits", "42");
    EXPECT_EQ(prefs.GetInt("digits", -1), 42);
    EXPECT_EQ(prefs.GetString("digits"), "42");
    // The value stays 42 but its kind changes, so the text form must be gone afterwards.
    prefs.SetInt("digits", 42);
    EXPECT_EQ(prefs.GetString("digits", "none"), "none");
    EXPECT_EQ(prefs.GetInt("digits"), 42);
}

TEST_P(PrefsContractTest, OverwriteAndDelete) {
    Prefs& prefs = *prefs_;
    prefs.SetInt("Money", 1);
    prefs.SetInt("Money", 2);
    prefs.SetString("TutorialState", "3");
    prefs.SetInt("Level", 4);
    EXPECT_EQ(prefs.GetInt("Money"), 2);

    prefs.DeleteKey("Money");
    // Deleting a key that does not exist does nothing.
    prefs.DeleteKey("never there");
    EXPECT_FALSE(prefs.HasKey("Money"));
    EXPECT_EQ(prefs.GetInt("Money", -1), -1);
    EXPECT_TRUE(prefs.HasKey("Level"));

    // Committing first means that DeleteAll has to clear values already saved, not just those
    // still waiting.
    prefs.Commit();
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("Level"));
    EXPECT_FALSE(prefs.HasKey("TutorialState"));
    prefs.SetInt("Level", 5);  // usable after clearing
    EXPECT_EQ(prefs.GetInt("Level"), 5);
}

// A late value's source: what it would write now, how often it was asked, and when it was let go.
class CountingSource final : public LateString {
public:
    std::string text = "first";
    int asked = 0;
    int released = 0;
    void WriteLateString(std::string& out) override {
        ++asked;
        // Copies the text as it is at the moment of asking, so a test can change it after
        // registering and see which moment the store picked.
        out = text;
    }
    void LateStringReleased() override { ++released; }
};

TEST_P(PrefsContractTest, ALateValueIsAskedForOnceWhenItIsReadOrCommitted) {
    Prefs& prefs = *prefs_;
    CountingSource source;
    // Registering the same source three times under one key counts as one wait: it is asked once
    // and released once below.
    for (int i = 0; i < 3; ++i) prefs.SetStringLater("InventoryData0", source);
    source.text = "second";
    prefs.SetInt("Money", 5);
    EXPECT_EQ(prefs.GetInt("Money"), 5);
    EXPECT_EQ(source.asked, 0);
    // Read back, it is what the source holds at the read.
    EXPECT_TRUE(prefs.HasKey("InventoryData0"));
    EXPECT_EQ(prefs.GetString("InventoryData0"), "second");
    EXPECT_EQ(source.asked, 1);
    EXPECT_EQ(source.released, 1);

    // A released source can be registered again, and the counters run on from before.
    prefs.SetStringLater("InventoryData0", source);
    source.text = "third";
    prefs.Commit();
    EXPECT_EQ(source.asked, 2);
    EXPECT_EQ(prefs.GetString("InventoryData0"), "third");
    prefs.Commit();
    // The value was settled by the first commit, so a second one has nothing to ask for.
    EXPECT_EQ(source.asked, 2);

    prefs.SetStringLater("InventoryData0", source);
    source.text = "settled";
    // Settling takes the text at once, so the change on the next line comes too late to be seen.
    prefs.SettleLateString(source);
    source.text = "too late";
    EXPECT_EQ(prefs.GetString("InventoryData0"), "settled");
    // One release for each time the wait ended: by the read, by the commit and by the settling.
    EXPECT_EQ(source.released, 3);
}

TEST_P(PrefsContractTest, WritingOverALateValueLetsItGoUnasked) {
    struct Case {
        const char* what;
        void (*write)(Prefs&);
        bool (*left)(Prefs&);  // what the key holds afterwards
    };
    // Lambdas without captures convert to plain function pointers, so each case can carry its
    // write and its check in the table.
    const Case cases[] = {
        {"SetString", [](Prefs& p) { p.SetString("InventoryData0", "written"); },
         [](Prefs& p) { return p.GetString("InventoryData0") == "written"; }},
        {"SetInt", [](Prefs& p) { p.SetInt("InventoryData0", 7); },
         [](Prefs& p) { return p.GetInt("InventoryData0") == 7; }},
        {"DeleteKey", [](Prefs& p) { p.DeleteKey("InventoryData0"); },
         [](Prefs& p) { return !p.HasKey("InventoryData0"); }},
        {"DeleteAll", [](Prefs& p) { p.DeleteAll(); }, [](Prefs& p) { return !p.HasKey("InventoryData0"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prefs& prefs = *prefs_;
        // A new source for each case starts the counters at zero. It dies at the end of the round,
        // so the write has to release it before then.
        CountingSource source;
        prefs.SetStringLater("InventoryData0", source);
        c.write(prefs);
        EXPECT_EQ(source.released, 1);
        // A wait left behind by the write would be asked for here and would raise the count
        // checked below.
        prefs.Commit();
        EXPECT_TRUE(c.left(prefs));
        EXPECT_EQ(source.asked, 0);
    }
}

TEST_P(PrefsContractTest, ALateValueMovedToAnotherKeyLeavesWhatItHeldUnderTheOldOne) {
    Prefs& prefs = *prefs_;
    CountingSource source;
    prefs.SetStringLater("InventoryData0", source);
    source.text = "level 0";
    // A source waits under one key at a time. Moving it makes the store ask once, to fix "level 0"
    // under the old key, and the wait then goes on under the new one.
    prefs.SetStringLater("InventoryData1", source);
    EXPECT_EQ(source.asked, 1);
    EXPECT_EQ(source.released, 0);  // still waited for, under the new key
    source.text = "level 1";
    prefs.Commit();
    EXPECT_EQ(prefs.GetString("InventoryData0"), "level 0");
    EXPECT_EQ(prefs.GetString("InventoryData1"), "level 1");
    // The move did not count as a release. The commit that took "level 1" gives the only one.
    EXPECT_EQ(source.released, 1);
}

// Room made for a key's text is storage only: whatever the key holds, or waits to hold, is as it was.
TEST_P(PrefsContractTest, RoomForAKeysTextChangesNothingItHoldsOrWaitsFor) {
    Prefs& prefs = *prefs_;
    prefs.SetInt("Level", 3);
    prefs.SetString("Written", "kept");
    prefs.Commit();
    prefs.SetString("Waiting", "not committed yet");
    CountingSource source;
    prefs.SetStringLater("Late", source);
    // The five keys cover the states a key can be in here: absent, a committed integer, committed
    // text, text not yet committed, and a late value. 1 << 16 asks for 65536 bytes.
    for (const char* key : {"Missing", "Level", "Written", "Waiting", "Late"}) prefs.ReserveString(key, 1 << 16);

    EXPECT_EQ(source.asked, 0);
    EXPECT_FALSE(prefs.HasKey("Missing"));
    EXPECT_EQ(prefs.GetString("Missing", "none"), "none");
    EXPECT_EQ(prefs.GetInt("Level"), 3);
    EXPECT_EQ(prefs.GetString("Written"), "kept");
    EXPECT_EQ(prefs.GetString("Waiting"), "not committed yet");
    source.text = "asked at the commit";
    prefs.Commit();
    EXPECT_EQ(source.asked, 1);
    EXPECT_EQ(prefs.GetString("Late"), "asked at the commit");
    EXPECT_FALSE(prefs.HasKey("Missing"));

    // The room is used by the next writes, whichever size they come in.
    const std::string big(70000, 'x');
    // The 70000 characters go past the 65536 reserved, so the room has to grow. The empty text
    // after them must read back as empty and not as the default, since the key does exist by then.
    for (const std::string& text : {std::string("short"), big, std::string()}) {
        prefs.SetString("Missing", text);
        EXPECT_EQ(prefs.GetString("Missing", "none"), text);
    }
    prefs.SetInt("Level", 4);
    EXPECT_EQ(prefs.GetInt("Level"), 4);
    prefs.DeleteAll();
    // Reserving again after the clear, then committing, must not turn the bare room into a saved
    // empty value.
    prefs.ReserveString("Missing", 10);
    EXPECT_FALSE(prefs.HasKey("Missing"));
    prefs.Commit();
    EXPECT_FALSE(prefs.HasKey("Missing"));
}

// The suffix function names each run after its store, so a failure report says whether it was
// memory or sqlite.
INSTANTIATE_TEST_SUITE_P(Stores, PrefsContractTest, testing::Values("memory", "sqlite"),
                         [](const auto& info) { return info.param; });

// ---------------------------------------------------------------------------------------------------------
// The SQLite store.

class SqlitePrefsTest : public testing::Test {
protected:
    fs::path File() const { return dir_.path() / "prefs.db"; }
    TempDir dir_;
};

TEST_F(SqlitePrefsTest, CommittedValuesAreThereAfterReopeningAndTheDestructorCommits) {
    {
        auto prefs = SqlitePrefs::Open(File());
        EXPECT_TRUE(prefs->IsPersistent());
        prefs->SetInt("Money", 250);
        prefs->SetString("HelpersData0", R"({"helpers":["Wood"]})");
        prefs->Commit();
        prefs->SetInt("Level", 3);  // no Commit: the destructor's quit commit must keep it
        prefs->DeleteKey("Money");
    }
    auto prefs = SqlitePrefs::Open(File());
    EXPECT_FALSE(prefs->HasKey("Money"));
    EXPECT_EQ(prefs->GetString("HelpersData0"), R"({"helpers":["Wood"]})");
    EXPECT_EQ(prefs->GetInt("Level"), 3);
}

TEST_F(SqlitePrefsTest, RoomForAKeyIsNeverWrittenToTheFile) {
    {
        auto prefs = SqlitePrefs::Open(File());
        prefs->ReserveString("InventoryData0", 4096);
        prefs->SetInt("Money", 1);
        prefs->Commit();
        // Made after the last commit, so that the commit at closing also meets a key that has room
        // and no value.
        prefs->ReserveString("InventoryData1", 4096);
    }
    auto prefs = SqlitePrefs::Open(File());
    EXPECT_FALSE(prefs->HasKey("InventoryData0"));
    EXPECT_FALSE(prefs->HasKey("InventoryData1"));
    EXPECT_EQ(prefs->GetInt("Money"), 1);
}

TEST_F(SqlitePrefsTest, ALateValueIsWrittenWithTheTickAndByTheQuitCommit) {
    // Declared outside the block because the store's destructor still asks it for its text. It has
    // to outlive the store.
    CountingSource source;
    {
        auto prefs = SqlitePrefs::Open(File());
        prefs->SetInt("Money", 1);
        prefs->SetStringLater("InventoryData0", source);
        source.text = "committed";
        prefs->Commit();
        // The commit above let the source go, so here it starts a second wait under another key,
        // without settling anything again.
        prefs->SetStringLater("InventoryData1", source);
        source.text = "at quit";
    }
    // One release came from the commit and one from the closing store.
    EXPECT_EQ(source.released, 2);
    auto prefs = SqlitePrefs::Open(File());
    EXPECT_EQ(prefs->GetString("InventoryData0"), "committed");
    EXPECT_EQ(prefs->GetString("InventoryData1"), "at quit");
    EXPECT_EQ(prefs->GetInt("Money"), 1);
}

TEST_F(SqlitePrefsTest, ATicksWritesReachTheFileTogetherAtCommit) {
    auto prefs = SqlitePrefs::Open(File());
    prefs->SetInt("Money", 1);
    prefs->SetInt("Level", 2);

    // Another reader of the file sees nothing of the open tick, then all of it.
    sqlite3* reader = nullptr;
    // A connection of its own sees only what has been committed, which makes it a witness to what
    // is really in the file.
    ASSERT_EQ(sqlite3_open_v2(File().c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Prepares and finalizes its statement on every call. One left open would hold the reader on
    // its old view of the file and hide the later commit. A failed step gives -1, which matches no
    // expected count.
    auto countRows = [reader] {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(reader, "SELECT count(*) FROM kv", -1, &s, nullptr);
        int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
        sqlite3_finalize(s);
        return n;
    };
    EXPECT_EQ(countRows(), 0);
    EXPECT_EQ(prefs->GetInt("Level"), 2);  // while the writer reads its own writes
    // Taken as a starting point because opening the store may have counted commits already.
    const auto commits = prefs->CommitCount();
    prefs->Commit();
    EXPECT_EQ(countRows(), 2);
    EXPECT_EQ(prefs->CommitCount(), commits + 1);
    prefs->Commit();  // nothing pending: harmless, and nothing for a copy of the file to catch up on
    EXPECT_EQ(prefs->CommitCount(), commits + 1);
    sqlite3_close(reader);
}

TEST_F(SqlitePrefsTest, ValuesOfAnotherKindReadSensiblyAndTheOriginalIsKeptBeforeAnyOverwrite) {
    struct Case {
        const char* key;
        const char* sql;  // the saved value as SQL
        int32_t reads;    // as GetInt(key, -5)
        bool keptAside;   // the reading lost something: a .bad copy and a warning naming the value
        const char* shown;
    };
    // The limits are clamped: 1099511627776 is above the largest 32-bit integer and gives
    // INT32_MAX, and -2147483649 is one below the smallest and gives INT32_MIN. 3.5 is cut to 3,
    // while 3.0 loses nothing and needs no copy. Words and blobs give the default of -5 and are
    // kept. NULL gives the default too, but there is nothing in it to keep.
    const Case cases[] = {
        {"text", "'500'", 500, false, ""},
        {"padded", "' 7 '", 7, false, ""},
        {"wholeReal", "3.0", 3, false, ""},
        {"real", "3.5", 3, true, "3.5"},
        {"big", "1099511627776", INT32_MAX, true, "1099511627776"},
        {"small", "-2147483649", INT32_MIN, true, "-2147483649"},
        {"bigText", "'99999999999999999999'", INT32_MAX, true, "99999999999999999999"},
        {"words", "'many'", -5, true, "\"many\""},
        {"blob", "x'0102'", -5, true, "a blob of 2 bytes"},
        {"null", "NULL", -5, false, ""},
    };
    {
        auto prefs = SqlitePrefs::Open(File());
        // The values go in as SQL literals past SetInt and SetString, which could not store a
        // real, a blob or NULL.
        for (const Case& c : cases)
            Exec(*prefs, ("INSERT INTO kv VALUES('" + std::string(c.key) + "', " + c.sql + ")").c_str());
        prefs->Commit();
    }
    {
        LogCapture log;
        auto prefs = SqlitePrefs::Open(File());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            // A row with NULL in it still counts as a key that exists.
            EXPECT_TRUE(prefs->HasKey(c.key));
            EXPECT_EQ(prefs->GetInt(c.key, -5), c.reads);
            EXPECT_EQ(prefs->GetInt(c.key, -5), c.reads);  // read twice, reported once
            EXPECT_EQ(prefs->HasKey(std::string(c.key) + ".bad"), c.keptAside);
            int warnings = 0;
            for (const auto& w : log.Warnings())
                if (w.find("value " + std::string(c.key) + " = ") != std::string::npos) {
                    ++warnings;
                    EXPECT_NE(w.find(c.shown), std::string::npos) << w;
                    EXPECT_NE(w.find(std::string(c.key) + ".bad"), std::string::npos) << w;
                }
            EXPECT_EQ(warnings, c.keptAside ? 1 : 0);
            // Written only after the reads, so the checks after reopening show that the .bad
            // copies outlive the overwriting of their originals.
            prefs->SetInt(c.key, 1);  // the game saves over it
        }
        // A number is no text: the record reader gets the default, and the number is kept.
        prefs->SetInt("InventoryData0", 12);
        // Puts the number in the file before it is read as text.
        prefs->Commit();
        EXPECT_EQ(prefs->GetString("InventoryData0", "d"), "d");
        prefs->SetString("InventoryData0", "{}");
    }
    auto prefs = SqlitePrefs::Open(File());
    EXPECT_EQ(prefs->GetString("words.bad"), "many");
    EXPECT_EQ(prefs->GetInt("InventoryData0.bad"), 12);
    sqlite3_stmt* s = nullptr;
    // Asks SQLite directly, since GetInt would give 3 for this value. The copy has to keep both
    // the type and the fraction of the original.
    sqlite3_prepare_v2(prefs->Connection(), "SELECT typeof(value), value FROM kv WHERE key = 'real.bad'", -1, &s,
                       nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "real");
    EXPECT_EQ(sqlite3_column_double(s, 1), 3.5);
    sqlite3_finalize(s);
    for (const Case& c : cases) EXPECT_EQ(prefs->GetInt(c.key), 1) << c.key;
}

TEST_F(SqlitePrefsTest, OtherTablesShareTheFileAndCommitWithTheTick) {
    {
        auto prefs = SqlitePrefs::Open(File());
        Exec(*prefs, "CREATE TABLE events(id INTEGER PRIMARY KEY, name TEXT NOT NULL)");
        // Called before the raw insert so that the event row and RealLevel belong to the same tick
        // and are saved by the one Commit.
        prefs->BeginWrite();
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(prefs->Connection(), "INSERT INTO events(name) VALUES(?1)", -1, &insert, nullptr);
        // SQLITE_STATIC lets SQLite use the text without copying it, which is fine for a literal
        // because it outlives the statement.
        sqlite3_bind_text(insert, 1, "level_start", -1, SQLITE_STATIC);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
        // An unfinished statement would keep the connection busy, so it is finalized before the
        // commit and the closing of the store.
        sqlite3_finalize(insert);
        prefs->SetInt("RealLevel", 1);
        prefs->Commit();
    }
    LogCapture log;
    auto prefs = SqlitePrefs::Open(File());
    // A foreign table in the file must not be taken for damage.
    EXPECT_TRUE(log.Warnings().empty());
    EXPECT_EQ(prefs->GetInt("RealLevel"), 1);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(prefs->Connection(), "SELECT name FROM events", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "level_start");
    sqlite3_finalize(s);
}

// One way to ruin a store, with the name shown when its case fails.
struct Damage {
    const char* name;
    // Leaves a damaged store at the path.
    void (*make)(const fs::path& file);
};

// The text stands where SQLite expects its header, so the file is not recognised as a database at
// all.
void GarbageFile(const fs::path& file) {
    WriteFile(file, "this is not a database, just some bytes" + std::string(5000, '\x7f'));
}

// The companion files hold plain text too. They have to move aside with the main file, or the new
// store would find them under its own name.
void GarbageWithWal(const fs::path& file) {
    GarbageFile(file);
    WriteFile(fs::path(file.string() + "-wal"), "wal bytes");
    WriteFile(fs::path(file.string() + "-shm"), "shm bytes");
}

void Truncated(const fs::path& file) {
    {
        auto prefs = SqlitePrefs::Open(file);
        for (int i = 0; i < 300; ++i) prefs->SetString("k" + std::to_string(i), std::string(200, 'v'));
    }
    // Files are whole pages long, so half of one plus 100 bytes never ends on a page border. 81920
    // bytes become 41060, which is ten pages and a piece of the eleventh.
    fs::resize_file(file, fs::file_size(file) / 2 + 100);
}

void CorruptPage(const fs::path& file) {
    {
        auto prefs = SqlitePrefs::Open(file);
        for (int i = 0; i < 300; ++i) prefs->SetString("k" + std::to_string(i), std::string(200, 'v'));
    }
    std::string bytes = ReadFile(file);
    ASSERT_GT(bytes.size(), 3u * 4096);
    // Overwrites the second page only. The first, with the header and the schema, stays readable,
    // so the file opens as a database and the damage lies deeper inside.
    for (std::size_t i = 4096; i < 2 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
    WriteFile(file, bytes);
}

// A sound database whose kv table has neither a key nor a value column, so the store's statements
// do not fit it.
void WrongColumns(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE kv(name INTEGER, amount REAL, extra)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Here the column names fit and reading works, but SQLite refuses to insert into a plain view.
void KvIsAView(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "CREATE VIEW kv AS SELECT 1 AS key, 2 AS value", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

TEST_F(SqlitePrefsTest, ADamagedFileIsKeptAsideAndAnEmptyStoreStarts) {
    const Damage damages[] = {{"garbage", GarbageFile},        {"garbage with -wal and -shm", GarbageWithWal},
                              {"truncated", Truncated},        {"corrupt page", CorruptPage},
                              {"wrong columns", WrongColumns}, {"kv is a view", KvIsAView}};
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        // A folder for each case, so that only this case's copy is found when the files are
        // counted.
        TempDir dir;
        const fs::path file = dir.path() / "prefs.db";
        damage.make(file);
        // Read before the store opens, because opening moves these bytes away from this path.
        const std::string original = ReadFile(file);
        const bool hadWal = fs::exists(file.string() + "-wal");
        const std::string originalWal = hadWal ? ReadFile(file.string() + "-wal") : "";

        // Starts after the damage is made, since some of the makers open a store themselves and
        // only the recovery should be heard.
        LogCapture log;
        auto prefs = SqlitePrefs::Open(file);
        ASSERT_EQ(log.Warnings().size(), 1u);
        const std::string warning = log.Warnings()[0];
        EXPECT_NE(warning.find(file.string()), std::string::npos) << warning;
        EXPECT_NE(warning.find("damaged"), std::string::npos) << warning;

        // The old bytes sit under a new name beside the new store, with their -wal under a matching name.
        std::vector<fs::path> aside;
        for (const auto& name : FilesIn(dir.path())) {
            if (name.string().starts_with("prefs.db.damaged-") && !name.string().ends_with("-wal") &&
                !name.string().ends_with("-shm")) {
                aside.push_back(dir.path() / name);
            }
        }
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(warning.find(aside[0].string()), std::string::npos) << warning;
        // The copy must equal the old file byte for byte, as it is all that remains for a later
        // rescue.
        EXPECT_EQ(ReadFile(aside[0]), original);
        if (hadWal) {
            EXPECT_EQ(ReadFile(aside[0].string() + "-wal"), originalWal);
        }

        EXPECT_TRUE(prefs->IsPersistent());
        EXPECT_TRUE(prefs->CanSave());
        prefs->SetInt("Money", 3);
        prefs->Commit();
        prefs.reset();
        log.Clear();
        // The second opening must find a healthy store: the recovery happens once and not at every
        // start.
        prefs = SqlitePrefs::Open(file);
        EXPECT_EQ(prefs->GetInt("Money"), 3);
        EXPECT_TRUE(log.Warnings().empty());
    }
}

TEST_F(SqlitePrefsTest, DamageTwiceInOneSecondKeepsBothCopies) {
    LogCapture log;
    GarbageFile(File());
    // Opens and closes at once. The recovery is all that is wanted here, and the file must be free
    // before the next garbage is written over it.
    SqlitePrefs::Open(File()).reset();
    WriteFile(File(), "second garbage");
    SqlitePrefs::Open(File()).reset();
    int copies = 0;
    bool sawSecond = false, sawFirst = false;
    for (const auto& name : FilesIn(dir_.path())) {
        if (!name.string().starts_with("prefs.db.damaged-")) continue;
        ++copies;
        // The copies are told apart by content, because their names do not show which came first.
        // A second copy written over the first would leave a count of one.
        const std::string bytes = ReadFile(dir_.path() / name);
        sawSecond = sawSecond || bytes == "second garbage";
        sawFirst = sawFirst || bytes.starts_with("this is not a database");
    }
    EXPECT_EQ(copies, 2);
    EXPECT_TRUE(sawFirst);
    EXPECT_TRUE(sawSecond);
}

TEST_F(SqlitePrefsTest, AnUnusablePlaceGivesAWorkingStoreInMemory) {
    // The folder for the file cannot be made: a plain file is in the way.
    WriteFile(dir_.path() / "blocked", "a file, not a folder");
    const fs::path file = dir_.path() / "blocked" / "prefs.db";
    LogCapture log;
    auto prefs = SqlitePrefs::Open(file);
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find(file.string()), std::string::npos);
    EXPECT_FALSE(prefs->IsPersistent());
    prefs->SetInt("Money", 8);
    prefs->Commit();
    EXPECT_EQ(prefs->GetInt("Money"), 8);
    // The file in the way belongs to someone else as far as the store knows, so it must not be
    // replaced or changed.
    EXPECT_EQ(ReadFile(dir_.path() / "blocked"), "a file, not a folder");
}

// ---------------------------------------------------------------------------------------------------------
// Crash safety, with a real child process killed for real.

class ChildProcess {
public:
    // Starts the program named by the first argument, with its standard output going into a pipe
    // that ReadLine reads.
    explicit ChildProcess(std::vector<std::string> args) {
        int fds[2];
        // With O_CLOEXEC both original pipe ends close when the child starts its program. The copy
        // made for its standard output does not inherit the flag and stays open.
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::vector<char*> argv;
        // These pointers lead into the strings in args, which was taken by value and lives until
        // the constructor ends. The list must finish with a null pointer.
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent gives up its own writing end. While that stayed open, a read would never see
        // the end of the output after the child has died.
        close(fds[1]);
        out_ = fds[0];
        if (rc != 0) {
            pid_ = -1;
            throw std::runtime_error("posix_spawn failed: " + std::string(strerror(rc)));
        }
    }
    ~ChildProcess() {
        // Runs when a failed ASSERT leaves the test early, so that no child is left behind.
        if (pid_ > 0) KillHard();
        if (out_ >= 0) close(out_);
    }

    // The next line the child printed, or nullopt when it ended or stayed quiet too long.
    std::optional<std::string> ReadLine(std::chrono::seconds timeout = std::chrono::seconds(60)) {
        // A fixed deadline on a clock that never jumps. Each pass waits only for the time left, so
        // output without a newline cannot stretch the timeout.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            // The buffer is searched before the pipe is read, because one read can bring several
            // lines. The rest stays for the next call.
            if (auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd p{out_, POLLIN, 0};
            // A timeout or an interrupted wait goes back to the top, where the deadline decides
            // whether to give up.
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[4096];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            // Zero means that the child closed its output. An unfinished last line is not
            // returned.
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // SIGKILL and reap; returns the wait status.
    int KillHard() {
        // SIGKILL cannot be caught, so the child gets no chance to commit, close its store or run
        // a destructor.
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        // Once reaped, the number may be given to another process. Clearing it keeps the
        // destructor from killing a stranger.
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
};

// A child that ended by itself would have closed its store in good order and proved nothing about
// crashes.
void ExpectKilled(int status) {
    EXPECT_TRUE(WIFSIGNALED(status));
    if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), SIGKILL);
    }
}

TEST_F(SqlitePrefsTest, CommittedTickSurvivesSigkillAndTheOpenTickVanishesWhole) {
    ChildProcess child({BLOCKSTEAD_BIN_prefs_writer, File().string(), "pending"});
    // ReadLine gives nullopt when the child dies or stays silent, and that compares unequal to the
    // text, so the test fails and does not hang.
    ASSERT_EQ(child.ReadLine(), "committed");
    // Wait until the big uncommitted tick is written (much of it spilled into the WAL), then kill.
    ASSERT_EQ(child.ReadLine(), "pending");
    ASSERT_TRUE(fs::exists(File().string() + "-wal"));
    ExpectKilled(child.KillHard());

    LogCapture log;
    auto prefs = SqlitePrefs::Open(File());
    EXPECT_TRUE(log.Warnings().empty());
    EXPECT_EQ(prefs->GetInt("committed"), 42);
    EXPECT_EQ(prefs->GetString("committedText"), "kept");
    int pending = 0;
    // All 2000 keys are looked for, since even one found would mean that part of the open tick had
    // got through.
    for (int i = 0; i < 2000; ++i) pending += prefs->HasKey("pending" + std::to_string(i)) ? 1 : 0;
    EXPECT_EQ(pending, 0);
    EXPECT_EQ(IntegrityOf(*prefs), "ok");
}

TEST_F(SqlitePrefsTest, KilledMidBurstEveryReportedTickSurvivesAndNoneIsHalfWritten) {
    // Three runs are killed after at least 5, 20 and 60 reported ticks, so the kill meets the file
    // at different stages of its growth.
    for (int killAfter : {5, 20, 60}) {
        SCOPED_TRACE(killAfter);
        TempDir dir;
        const fs::path file = dir.path() / "prefs.db";
        int lastReported = 0;
        {
            ChildProcess child({BLOCKSTEAD_BIN_prefs_writer, file.string(), "ticks"});
            while (lastReported < killAfter) {
                auto line = child.ReadLine();
                ASSERT_TRUE(line.has_value());
                lastReported = std::stoi(*line);
            }
            ExpectKilled(child.KillHard());
        }
        LogCapture log;
        auto prefs = SqlitePrefs::Open(file);
        EXPECT_TRUE(log.Warnings().empty());
        const int tick = prefs->GetInt("tick");
        // The child keeps working between its last report and the signal, so the file may be ahead
        // of the report. It must never be behind it.
        EXPECT_GE(tick, lastReported);
        // The three keys come from one tick. If they disagree, a tick was saved in part.
        EXPECT_EQ(prefs->GetInt("tickCopy"), tick);
        EXPECT_EQ(prefs->GetString("tickText"), "tick " + std::to_string(tick) + std::string(500, '.'));
        EXPECT_EQ(IntegrityOf(*prefs), "ok");
    }
}

// ---------------------------------------------------------------------------------------------------------
// The data folder.

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied, because the pointer from getenv may no longer be good once the
        // variable is changed.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // A variable that was empty before and one that did not exist are different states, and
        // the optional keeps them apart.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataDirTest, FollowsXdgDataHomeElseHomeAndCreatesTheFolder) {
    TempDir xdg, home;
    // HOME points to a temporary folder for the whole test, so the fallback never makes folders in
    // the real home.
    ScopedEnv homeEnv("HOME", home.path().c_str());
    {
        ScopedEnv env("XDG_DATA_HOME", xdg.path().c_str());
        EXPECT_EQ(DefaultDataDir(), xdg.path() / "blockstead");
        EXPECT_TRUE(fs::is_directory(xdg.path() / "blockstead"));
    }
    // Unset, empty and relative values all have to fall back to HOME. The cast is needed because a
    // bare nullptr beside string literals would leave the list without a single element type.
    for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        ScopedEnv env("XDG_DATA_HOME", unusable);
        EXPECT_EQ(DefaultDataDir(), home.path() / ".local" / "share" / "blockstead");
    }
    EXPECT_TRUE(fs::is_directory(home.path() / ".local" / "share" / "blockstead"));
    EXPECT_EQ(PrefsFile(home.path()), home.path() / "prefs.db");
}

}  // namespace
}  // namespace Engine
