/*
 * Stores preferences in an SQLite file while keeping uncommitted values in memory, so that a
 * failed save loses nothing during the run. Open checks the file and proves it writable; a damaged
 * one is moved aside and replaced, an unusable one gives way to an in-memory database. Setters
 * stage a value in pending_ and send it into one transaction that Commit ends, and reads look at
 * staged values before the table. When a write fails, replay_ holds back further sends until
 * Commit has rebuilt the transaction from pending_. Late strings are settled before their key is
 * read and at Commit.
 */
#include "engine/prefs/SqlitePrefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/prefs/SavedValue.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

// Steers Open: a Damaged file is moved aside and replaced, an Unavailable one stays where it is
// while the store runs in memory.
enum class OpenFault {
    None,
    Damaged,      // not a database, fails its integrity check, or holds something else under our table name
    Unavailable,  // fine as far as we know, but we cannot use it now: locked, read-only, out of memory
};

// The outcome of one check or open. The connection is filled in only by a TryOpen that succeeded;
// Examine and Inspect leave it null and report through fault. The full SQLite code is kept so that
// Examine can recognise a journal waiting to be rolled back.
struct OpenAttempt {
    SqlitePrefs::ConnectionHandle db;
    OpenFault fault = OpenFault::None;
    std::string detail;
    int code = SQLITE_OK;
};

OpenFault ClassifyError(int code) {
    // Extended codes carry the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and
    // 517 & 0xff is 5, SQLITE_BUSY.
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
        case SQLITE_FULL:
        case SQLITE_INTERRUPT:
            return OpenFault::Unavailable;
        default:
            return OpenFault::Damaged;
    }
}

// The generic text comes from the code, the specific one from the connection, and it is left out
// when both are the same. Call this before anything else runs on the connection, since the next
// call replaces its message.
std::string ErrorText(sqlite3* db, int code) {
    std::string text = sqlite3_errstr(code);
    if (db) {
        const char* message = sqlite3_errmsg(db);
        if (message && text != message) text += std::string(": ") + message;
    }
    return text;
}

// Call this while the connection is still open, because its message is copied here. A null db
// leaves just the generic text.
OpenAttempt Failed(sqlite3* db, int code) {
    return OpenAttempt{nullptr, ClassifyError(code), ErrorText(db, code), code};
}

// Runs a statement that needs no parameters, handing each row's first column to `row`.
template <typename RowFn>
int RunPragma(sqlite3* db, const char* sql, RowFn&& row) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    // Taken over before the result is checked, so the statement is finalized on each way out,
    // including an exception from row.
    SqlitePrefs::StatementHandle statement(raw);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        // The text lives only until the next step, so row must copy what it wants to keep. It also
        // gets the statement, for reading further columns.
        const unsigned char* text = sqlite3_column_text(raw, 0);
        row(raw, text ? reinterpret_cast<const char*>(text) : "");
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Checks that an existing kv table has the shape we write: a TEXT primary key and one value column.
bool SchemaMatches(sqlite3* db, std::string& detail) {
    int columns = 0;
    bool keyOk = false, valueOk = false;
    int rc = RunPragma(db, "PRAGMA table_info(kv)", [&](sqlite3_stmt* s, const char*) {
        ++columns;
        // table_info gives the column's name in column 1, its declared type in 2, and in 5 its
        // place in the primary key, counted from 1, with 0 for a column outside the key.
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        const unsigned char* typeText = sqlite3_column_text(s, 2);
        std::string type = typeText ? reinterpret_cast<const char*>(typeText) : "";
        // SQLite returns the type as it was spelled when the table was created, so "text" has to
        // match as well.
        for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const int pk = sqlite3_column_int(s, 5);
        if (name == "key") keyOk = type == "TEXT" && pk == 1;
        // The declared type of value is left open; it just must not belong to the key.
        if (name == "value") valueOk = pk == 0;
    });
    if (rc != SQLITE_OK) {
        detail = ErrorText(db, rc);
        return false;
    }
    // A third column is refused too: the upsert fills key and value only, and could fail on a
    // column that needs a value.
    if (columns != 2 || !keyOk || !valueOk) {
        detail = "its kv table does not have the expected columns";
        return false;
    }
    return true;
}

SqlitePrefs::ConnectionHandle OpenConnection(const std::string& name, int flags, int& rc) {
    sqlite3* raw = nullptr;
    rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    // SQLite usually hands back a connection even when opening fails, and it must be closed all
    // the same. Callers therefore test rc, not the pointer, and can still read the error message
    // from it.
    SqlitePrefs::ConnectionHandle db(raw);
    if (raw) {
        // Examine depends on this: SQLITE_READONLY_ROLLBACK is an extended code.
        sqlite3_extended_result_codes(raw, 1);
        // Waits up to two seconds for another connection's lock before a statement gives
        // SQLITE_BUSY.
        sqlite3_busy_timeout(raw, 2000);
        // The file is outside input: keep its schema from calling anything but plain SQL.
        sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    }
    return db;
}

// Integrity and the shape of our table, reading only.
OpenAttempt Inspect(sqlite3* db) {
    std::string integrity;
    // A sound file gives the single row "ok"; otherwise each row names one problem, and they are
    // joined into one line.
    int rc = RunPragma(db, "PRAGMA integrity_check", [&](sqlite3_stmt*, const char* t) {
        if (!integrity.empty()) integrity += "; ";
        integrity += t;
    });
    if (rc != SQLITE_OK) return Failed(db, rc);
    if (integrity != "ok") {
        if (integrity.size() > 300) integrity = integrity.substr(0, 300) + "...";
        return OpenAttempt{nullptr, OpenFault::Damaged, "integrity check failed: " + integrity};
    }
    std::string kvType;
    rc = RunPragma(db, "SELECT type FROM sqlite_master WHERE name = 'kv'",
                   [&](sqlite3_stmt*, const char* t) { kvType = t; });
    if (rc != SQLITE_OK) return Failed(db, rc);
    // No kv at all is fine, since TryOpen creates it. A view of that name has to be caught here,
    // because CREATE TABLE IF NOT EXISTS would quietly accept it.
    if (!kvType.empty() && kvType != "table") {
        return OpenAttempt{nullptr, OpenFault::Damaged, "its kv is a " + kvType + ", not a table"};
    }
    std::string detail;
    if (kvType == "table" && !SchemaMatches(db, detail))
        return OpenAttempt{nullptr, OpenFault::Damaged, detail};
    return {};
}

// Looks at an existing file without changing a byte of it, so that a file we end up keeping aside is
// kept exactly as it was (a read-write connection would convert it to WAL or checkpoint into it).
// Sets `inspectWhenOpen` when only a writer can tell (a rollback journal must be replayed first).
OpenAttempt Examine(const fs::path& file, bool& inspectWhenOpen) {
    std::error_code ec;
    // A missing file is no fault: the read-write open in TryOpen creates it.
    if (!fs::exists(file, ec)) return {};
    if (!fs::is_regular_file(file, ec))
        return OpenAttempt{nullptr, OpenFault::Damaged, "it is not a regular file"};
    // An empty file is a new database (its pages may all still be in the -wal).
    if (fs::file_size(file, ec) > 0) {
        static constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                            'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
        char header[16] = {};
        std::ifstream in(file, std::ios::binary);
        if (!in) return OpenAttempt{nullptr, OpenFault::Damaged, "it cannot be read"};
        in.read(header, sizeof header);
        // A file shorter than the 16-byte header fails the count before its contents are compared.
        if (in.gcount() != sizeof header || std::memcmp(header, kMagic, sizeof header) != 0) {
            return OpenAttempt{nullptr, OpenFault::Damaged, "it is not an SQLite database"};
        }
    }
    int rc = SQLITE_OK;
    SqlitePrefs::ConnectionHandle db = OpenConnection(file.string(), SQLITE_OPEN_READONLY, rc);
    if (rc != SQLITE_OK) return Failed(db.get(), rc);
    OpenAttempt inspected = Inspect(db.get());
    // This code says that the file could not be read yet, not that it is bad. TryOpen repeats
    // Inspect on its read-write connection, which is allowed to roll the journal back.
    if (inspected.fault != OpenFault::None && inspected.code == SQLITE_READONLY_ROLLBACK) {
        inspectWhenOpen = true;
        return {};
    }
    return inspected;
}

// Reserved for the trial write, which sets this key, deletes it and commits. No preference may use
// the name, since its value would be gone after the next open.
constexpr const char* kProbeKey = "blockstead.open-check";

// Whether a failed trial write means the file is at fault (its schema has something we cannot run) or
// only that this place cannot be written now.
OpenFault ClassifyWriteError(int code) {
    // Differs from ClassifyError in taking I/O, open and permission errors as trouble with the
    // place. Moving the file aside would not cure those, whereas a failed constraint stays with
    // the file.
    switch (code & 0xff) {
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
        case SQLITE_PERM:
        case SQLITE_FULL:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_INTERRUPT:
            return OpenFault::Unavailable;
        default:
            return OpenFault::Damaged;
    }
}

int Prepare(sqlite3* db, const char* sql, SqlitePrefs::StatementHandle& out) {
    sqlite3_stmt* raw = nullptr;
    // The persistent flag tells SQLite that the statement will be kept and reused for a long time.
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    // On failure raw is null, so out ends up empty rather than keeping an older statement.
    out.reset(raw);
    return rc;
}

int PrepareAll(sqlite3* db, SqlitePrefs::Statements& s) {
    // Statements are compiled against the schema, so kv must exist before this runs. BEGIN
    // IMMEDIATE takes the write lock at once: a file that another process is writing fails at
    // begin, not halfway through a group of writes.
    const std::pair<const char*, SqlitePrefs::StatementHandle*> all[] = {
        {"SELECT value FROM kv WHERE key = ?1", &s.select},
        {"INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
         &s.upsert},
        {"DELETE FROM kv WHERE key = ?1", &s.remove},
        {"DELETE FROM kv", &s.removeAll},
        {"BEGIN IMMEDIATE", &s.begin},
        {"COMMIT", &s.commit},
        {"ROLLBACK", &s.rollback},
    };
    for (const auto& [sql, handle] : all)
        if (const int rc = Prepare(db, sql, *handle); rc != SQLITE_OK) return rc;
    return SQLITE_OK;
}

// For statements whose rows do not matter: a row counts as done. Reset repeats the error of the
// failed step, so its own result adds nothing.
int StepOnce(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_ROW ? SQLITE_DONE : rc;
}

// A real write transaction through the statements the store will run: a file that opens but cannot be
// written (its -wal or -shm cannot be written, a trigger that fails) shows it here, not on every tick.
OpenAttempt ProveWritable(sqlite3* db, SqlitePrefs::Statements& s) {
    auto failed = [db](int rc) {
        // The message is read before the rollback below, which would replace it. Autocommit is off
        // only while a transaction is open, so a failed begin skips the rollback.
        OpenAttempt out{nullptr, ClassifyWriteError(rc), "a trial write failed: " + ErrorText(db, rc), rc};
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return out;
    };
    int rc = StepOnce(s.begin.get());
    if (rc != SQLITE_DONE) return failed(rc);
    // The upsert and the delete share one transaction, so a trial that fails halfway leaves no
    // probe row behind.
    sqlite3_bind_text(s.upsert.get(), 1, kProbeKey, -1, SQLITE_STATIC);
    sqlite3_bind_int(s.upsert.get(), 2, 1);
    if ((rc = StepOnce(s.upsert.get())) != SQLITE_DONE) return failed(rc);
    sqlite3_bind_text(s.remove.get(), 1, kProbeKey, -1, SQLITE_STATIC);
    if ((rc = StepOnce(s.remove.get())) != SQLITE_DONE) return failed(rc);
    if ((rc = StepOnce(s.commit.get())) != SQLITE_DONE) return failed(rc);
    return {};
}

// The statements belong to the connection in attempt. Being declared after it, they are destroyed
// first and finalized before it closes.
struct Opened {
    OpenAttempt attempt;
    SqlitePrefs::Statements statements;
};

// Takes a file from unknown to ready in a fixed order: examine it read-only, open it for writing,
// switch to WAL, create kv, prepare the statements, try a write, then turn full syncing on. A
// failed step returns its fault with a null connection, so the file is closed again by the time
// the caller sees the result. The in-memory name skips the checks that need a file.
Opened TryOpen(const fs::path& file) {
    const std::string name = file.string();
    const bool inMemory = name == ":memory:";
    bool inspectWhenOpen = false;
    if (!inMemory) {
        OpenAttempt examined = Examine(file, inspectWhenOpen);
        if (examined.fault != OpenFault::None) return {std::move(examined), {}};
    }

    int rc = SQLITE_OK;
    SqlitePrefs::ConnectionHandle db = OpenConnection(name, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, rc);
    sqlite3* raw = db.get();
    if (rc != SQLITE_OK) {
        std::error_code ec;
        OpenAttempt failed = Failed(raw, rc);
        // A missing or unwritable folder is not the file's fault.
        if (!fs::exists(file, ec)) failed.fault = OpenFault::Unavailable;
        return {std::move(failed), {}};
    }
    // SQLite may open a write-protected file read-only and still report success, so the connection
    // has to be asked.
    if (!inMemory && sqlite3_db_readonly(raw, "main") == 1) {
        return {OpenAttempt{nullptr, OpenFault::Unavailable, "the file is read-only"}, {}};
    }
    if (inspectWhenOpen) {
        OpenAttempt inspected = Inspect(raw);
        if (inspected.fault != OpenFault::None) return {std::move(inspected), {}};
    }

    std::string journalMode;
    rc = RunPragma(raw, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt*, const char* t) { journalMode = t; });
    if (rc != SQLITE_OK) return {Failed(raw, rc), {}};
    if (!inMemory && journalMode != "wal") {
        return {OpenAttempt{nullptr, OpenFault::Unavailable, "cannot switch it to WAL mode (" + journalMode + ")"},
                {}};
    }
    // The trial write below proves the place writable, it need not be durable: no sync until it is done.
    rc = RunPragma(raw, "PRAGMA synchronous=OFF", [](sqlite3_stmt*, const char*) {});
    if (rc != SQLITE_OK) return {Failed(raw, rc), {}};
    // The value column has no declared type, so SQLite keeps integers, reals, texts and blobs as
    // they were bound; a TEXT column would turn the integer 5 into "5". An existing table is left
    // as it is.
    rc =
        sqlite3_exec(raw, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                     nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        OpenAttempt failed = Failed(raw, rc);
        // This can be the first real write, so a full disk or a locked file must count as
        // Unavailable and not get the file moved aside.
        failed.fault = ClassifyWriteError(rc);
        return {std::move(failed), {}};
    }
    Opened out;
    // A statement that cannot be prepared on this schema (a trigger naming a table that is gone) is the
    // file's fault like any other damage.
    rc = PrepareAll(raw, out.statements);
    if (rc != SQLITE_OK) {
        OpenAttempt failed = Failed(raw, rc);
        failed.detail = "its schema does not accept our statements: " + failed.detail;
        return {std::move(failed), {}};
    }
    out.attempt = ProveWritable(raw, out.statements);
    if (out.attempt.fault != OpenFault::None) return {std::move(out.attempt), {}};
    // From here on a commit waits for the disk. The level cannot be changed inside a transaction,
    // so this has to follow the trial's commit.
    rc = RunPragma(raw, "PRAGMA synchronous=FULL", [](sqlite3_stmt*, const char*) {});
    if (rc != SQLITE_OK) return {Failed(raw, rc), {}};
    // Comes last, since the trial's result replaced the whole attempt above.
    out.attempt.db = std::move(db);
    return out;
}

// What a carry-over of readable values from a damaged or unusable file gave.
struct Salvage {
    // Counts rows really inserted, and goes back to 0 when their transaction cannot be committed.
    int saved = 0;
    int total = -1;  // rows the file says it holds; -1 when it cannot tell
};

// Copies every key of `source`'s kv table that still reads cleanly into `target`'s (empty) kv table,
// reading the file only. A damaged page stops a scan from the front, so the keys past it are read by a
// second scan from the back.
Salvage CarryReadableValues(const fs::path& source, sqlite3* target) {
    Salvage out;
    std::error_code ec;
    // Without a file the result says 0 saved and an unknown total, the same as for a file that
    // cannot be opened.
    if (!fs::is_regular_file(source, ec)) return out;
    int rc = SQLITE_OK;
    SqlitePrefs::ConnectionHandle db = OpenConnection(source.string(), SQLITE_OPEN_READONLY, rc);
    if (rc != SQLITE_OK) return out;
    std::string kvType;
    if (RunPragma(db.get(), "SELECT type FROM sqlite_master WHERE name = 'kv'",
                  [&](sqlite3_stmt*, const char* t) { kvType = t; }) != SQLITE_OK ||
        kvType != "table")
        return out;
    // Counting can fail on a damaged page; total then stays -1 and the rows that can be read are
    // still copied.
    RunPragma(db.get(), "SELECT count(*) FROM kv",
              [&](sqlite3_stmt* s, const char*) { out.total = sqlite3_column_int(s, 0); });

    SqlitePrefs::StatementHandle insert;
    // OR IGNORE drops a key that was copied already, so meeting it twice neither fails nor counts
    // twice.
    if (Prepare(target, "INSERT OR IGNORE INTO kv(key, value) VALUES(?1, ?2)", insert) != SQLITE_OK) return out;
    // One transaction for all rows, so the target syncs once instead of once per row.
    sqlite3_exec(target, "BEGIN", nullptr, nullptr, nullptr);
    std::string lastForward;
    // A separate flag, because an empty string is a possible key and cannot stand for "none read".
    bool anyForward = false;
    // If keys a to z have an unreadable page holding m, the forward scan copies a to l and stops,
    // and the backward scan copies z down to n. Damage in two places loses the keys between them
    // as well.
    auto scan = [&](const char* sql, bool forward) {
        SqlitePrefs::StatementHandle select;
        if (Prepare(db.get(), sql, select) != SQLITE_OK) return;
        // Left unbound, ?1 is NULL and the backward query takes the whole table, which is right
        // when the forward scan read nothing.
        if (!forward && anyForward)
            sqlite3_bind_text(select.get(), 1, lastForward.data(), static_cast<int>(lastForward.size()),
                              SQLITE_TRANSIENT);
        // A read error ends the loop just as the end of the table does.
        while (sqlite3_step(select.get()) == SQLITE_ROW) {
            if (sqlite3_column_type(select.get(), 0) != SQLITE_TEXT) continue;
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
            const int bytes = sqlite3_column_bytes(select.get(), 0);
            if (!key) continue;
            if (forward) {
                lastForward.assign(key, static_cast<std::size_t>(bytes));
                anyForward = true;
            }
            sqlite3_bind_text(insert.get(), 1, key, bytes, SQLITE_TRANSIENT);
            // Binding the value object carries its kind over, so a blob stays a blob and an
            // integer an integer.
            sqlite3_bind_value(insert.get(), 2, sqlite3_column_value(select.get(), 1));
            if (sqlite3_step(insert.get()) == SQLITE_DONE && sqlite3_changes(target) > 0) ++out.saved;
            sqlite3_reset(insert.get());
            sqlite3_clear_bindings(insert.get());
        }
    };
    scan("SELECT key, value FROM kv ORDER BY key", true);
    scan("SELECT key, value FROM kv WHERE ?1 IS NULL OR key > ?1 ORDER BY key DESC", false);
    // If nothing could be committed, the caller must not be told that values were carried over.
    if (sqlite3_exec(target, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(target, "ROLLBACK", nullptr, nullptr, nullptr);
        out.saved = 0;
    }
    return out;
}

std::string DescribeSalvage(const Salvage& salvage) {
    std::string text = std::to_string(salvage.saved) + (salvage.saved == 1 ? " saved value" : " saved values");
    if (salvage.total >= 0) {
        // A damaged file can count fewer rows than were read from it, so the difference is kept
        // from going negative. 3 saved of 5 reads "3 saved values carried over, 2 lost".
        const int lost = std::max(0, salvage.total - salvage.saved);
        text += " carried over, " + std::to_string(lost) + " lost";
    } else {
        text += " carried over; any others could not be read";
    }
    return text;
}

std::string Timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    // UTC keeps the names in time order across time zone and daylight saving changes.
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &utc);
    return buffer;
}

fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
    fs::path out = file;
    // Appends to the name itself, where "/" would add a path component: prefs.db and "-wal" give
    // prefs.db-wal, the name SQLite looks for.
    out += suffix;
    return out;
}

// Renames the file and the journal files SQLite keeps beside it to <file>.damaged-<time>[-n], keeping the
// -wal beside its database so the copy can still be opened as it was. Returns the new name, or empty.
fs::path MoveAside(const fs::path& file, std::string& error) {
    static constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};
    const std::string stamp = ".damaged-" + Timestamp();
    std::error_code ec;
    fs::path aside;
    // Files set aside within the same second get -1, -2 and so on; after 1000 taken names the move
    // is given up.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        fs::path candidate = WithSuffix(file, attempt == 0 ? stamp : stamp + "-" + std::to_string(attempt));
        // A name counts as taken if any companion of it exists, because a rename would silently
        // replace that file.
        bool taken = fs::exists(candidate, ec);
        for (const char* companion : kCompanions)
            taken = taken || fs::exists(WithSuffix(candidate, companion), ec);
        if (!taken) {
            aside = candidate;
            break;
        }
    }
    if (aside.empty()) {
        error = "no free name to move it to";
        return {};
    }
    // The database goes first: if this fails, nothing has been moved and the file is still whole.
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* companion : kCompanions) {
        const fs::path from = WithSuffix(file, companion);
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, WithSuffix(aside, companion), ec);
        // The database has already moved by now, so a companion that stays behind is a warning and
        // not a failure.
        if (ec) Log::Warning("Could not move " + from.string() + " aside: " + ec.message());
    }
    return aside;
}

// Resets a statement and drops its bindings when the call that used it returns.
struct ResetOnExit {
    sqlite3_stmt* statement;
    // A select that is not reset keeps its read transaction open. Clearing the bindings drops
    // pointers into the caller's strings before those strings go away.
    ~ResetOnExit() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

// The key is parameter 1 in the select, upsert and remove statements alike.
void BindKey(sqlite3_stmt* statement, const std::string& key) {
    // SQLITE_STATIC: every caller resets the statement before `key` goes away.
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

}  // namespace

void SqlitePrefs::ConnectionCloser::operator()(sqlite3* db) const {
    // Unlike sqlite3_close, this accepts statements that are still open and frees the connection
    // once the last is finalized.
    sqlite3_close_v2(db);
}
void SqlitePrefs::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

// Returns a usable store or throws, never null. The order of choices is the file as it is, a fresh
// file with the readable values of the damaged one, and a database in memory.
std::unique_ptr<SqlitePrefs> SqlitePrefs::Open(const fs::path& requested, const std::string& label) {
    std::error_code ec;
    // An absolute name can never be taken for an SQLite URI ("file:...") or the in-memory name.
    fs::path file = fs::absolute(requested, ec);
    if (ec) file = requested;
    // An error is not handled here, because TryOpen then fails to create the file and reports it.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    Opened opened = TryOpen(file);
    if (opened.attempt.fault == OpenFault::Damaged) {
        std::string moveError;
        // The failed TryOpen has closed its connection by now, so the file is not renamed under an
        // open database.
        const fs::path aside = MoveAside(file, moveError);
        if (aside.empty()) {
            opened.attempt.detail += "; could not move it aside (" + moveError + ")";
            // The damaged file still holds the name, so trying again would meet it again; the
            // store runs in memory instead.
            opened.attempt.fault = OpenFault::Unavailable;
        } else {
            const std::string detail = opened.attempt.detail;
            // The name is free now, so this creates a new, empty database for the salvaged values.
            opened = TryOpen(file);
            if (opened.attempt.fault == OpenFault::None) {
                const Salvage salvage = CarryReadableValues(aside, opened.attempt.db.get());
                Log::Warning(label + " file " + file.string() + " is damaged (" + detail + "); kept it as " +
                             aside.string() + " and started a fresh store: " + DescribeSalvage(salvage));
                return std::make_unique<SqlitePrefs>(PassKey{}, std::move(opened.attempt.db),
                                                     std::move(opened.statements), file, true, label);
            }
            opened.attempt.detail = detail + "; kept it as " + aside.string() +
                                    ", but a fresh file cannot be used either (" + opened.attempt.detail + ")";
        }
    }
    if (opened.attempt.fault == OpenFault::None) {
        return std::make_unique<SqlitePrefs>(PassKey{}, std::move(opened.attempt.db), std::move(opened.statements),
                                             file, true, label);
    }

    // Passed directly, without fs::absolute, so that SQLite recognises the special name.
    Opened memory = TryOpen(":memory:");
    if (memory.attempt.fault != OpenFault::None) {
        // Only an out-of-memory SQLite ends here; there is nothing sensible left to run on.
        throw std::runtime_error("cannot open an in-memory preferences store: " + memory.attempt.detail);
    }
    // The file may still read fine (only writing fails): play on with what it holds.
    const Salvage salvage = CarryReadableValues(file, memory.attempt.db.get());
    std::string warning = label + " file " + file.string() + " cannot be used (" + opened.attempt.detail +
                          "); this run is kept in memory only and will not be saved";
    if (salvage.saved > 0) warning += " (" + DescribeSalvage(salvage) + " from the file)";
    Log::Warning(warning);
    return std::make_unique<SqlitePrefs>(PassKey{}, std::move(memory.attempt.db), std::move(memory.statements),
                                         file, false, label);
}

SqlitePrefs::SqlitePrefs(PassKey, ConnectionHandle db, Statements statements, fs::path file, bool persistent,
                         std::string label)
    : db_(std::move(db)),
      s_(std::move(statements)),
      file_(std::move(file)),
      persistent_(persistent),
      label_(std::move(label)) {}

// Late sources still waiting are asked for their values here, so they must be alive when the store
// is destroyed. Without the commit, closing would roll back the open transaction.
SqlitePrefs::~SqlitePrefs() {
    Commit();
}

void SqlitePrefs::NoteFailure(const std::string& what) {
    // A full disk fails every tick: one warning until saving works again.
    if (failing_) return;
    failing_ = true;
    Log::Warning(label_ + " " + what + " failed in " + file_.string() +
                 "; the game keeps the unsaved values and tries again on the next ticks");
}

// The parameters must be bound beforehand and are gone afterwards, whether it worked or not. The
// reset happens on return, after NoteFailure has received the connection's message.
bool SqlitePrefs::Run(sqlite3_stmt* statement, const char* what) {
    ResetOnExit reset{statement};
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    NoteFailure(std::string(what) + " (" + ErrorText(db_.get(), rc) + ")");
    return false;
}

bool SqlitePrefs::BeginWrite() {
    // Autocommit is off while a transaction is open, so the first write of a tick begins one and
    // later writes join it.
    if (!sqlite3_get_autocommit(db_.get())) return true;
    return Run(s_.begin.get(), "begin");
}

// Builds a new transaction out of what memory still holds, and leaves committing it to Commit.
bool SqlitePrefs::Replay() {
    if (!sqlite3_get_autocommit(db_.get())) Run(s_.rollback.get(), "rollback");
    if (!Run(s_.begin.get(), "begin")) return false;
    // The order matters: DeleteAll empties pending_, so the entries in it now were written later
    // and must survive the delete.
    bool ok = !pendingDeleteAll_ || Run(s_.removeAll.get(), "delete of all keys");
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it)
        if (!it->second.committed) ok = RunWrite(it->first, it->second.value);
    if (!ok) {
        // replay_ stays true, so the next Commit starts over from the same values.
        if (!sqlite3_get_autocommit(db_.get())) Run(s_.rollback.get(), "rollback");
        return false;
    }
    replay_ = false;
    return true;
}

void SqlitePrefs::Commit() {
    // Must come first, so that the late values become part of the transaction committed below.
    late_.SettleAll(LateWriter());
    if (replay_ && !Replay()) return;
    // No open transaction means nothing was written since the last commit.
    if (sqlite3_get_autocommit(db_.get())) return;
    if (Run(s_.commit.get(), "commit")) {
        ++commits_;
        // The entries stay in the map so that their text storage can be reused; Lookup skips them
        // once they are marked as committed.
        for (auto& [key, kept] : pending_) kept.committed = true;
        pendingDeleteAll_ = false;
        if (failing_) {
            failing_ = false;
            Log::Info(label_ + ": saving works again in " + file_.string());
        }
        return;
    }
    // Whatever SQLite kept of the failed transaction, start the next attempt from what we keep.
    if (!sqlite3_get_autocommit(db_.get())) Run(s_.rollback.get(), "rollback");
    // Set only when something is left to write; otherwise the next Commit would open an empty
    // transaction.
    replay_ = pendingDeleteAll_ ||
              std::any_of(pending_.begin(), pending_.end(), [](const auto& entry) { return !entry.second.committed; });
}

SqlitePrefs::Value SqlitePrefs::Lookup(const std::string& key) {
    // A staged delete is returned as kind Deleted, which callers treat as a missing key even while
    // the row is still in the table.
    if (auto it = pending_.find(key); it != pending_.end() && !it->second.committed) return it->second.value;
    Value out;
    // The table may still hold its old rows if the delete failed, so it must not be asked until
    // the delete is committed.
    if (pendingDeleteAll_) return out;
    sqlite3_stmt* s = s_.select.get();
    ResetOnExit reset{s};
    BindKey(s, key);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW) {
        // A failed read is logged and then looks like a missing key, so the caller falls back to
        // its default.
        if (rc != SQLITE_DONE) Log::Warning(label_ + " read of " + key + " failed: " + ErrorText(db_.get(), rc));
        return out;
    }
    switch (sqlite3_column_type(s, 0)) {
        case SQLITE_INTEGER:
            out.kind = Value::Kind::Integer;
            out.integer = sqlite3_column_int64(s, 0);
            break;
        case SQLITE_FLOAT:
            out.kind = Value::Kind::Real;
            out.real = sqlite3_column_double(s, 0);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            out.kind = sqlite3_column_type(s, 0) == SQLITE_TEXT ? Value::Kind::Text : Value::Kind::Blob;
            const void* data =
                out.kind == Value::Kind::Text ? static_cast<const void*>(sqlite3_column_text(s, 0)) : sqlite3_column_blob(s, 0);
            // Must follow the text or blob call, which may convert the value and change its
            // length.
            const int bytes = sqlite3_column_bytes(s, 0);
            // Copied, because the pointer dies with the reset on return. SQLite gives a null
            // pointer for an empty blob.
            if (data && bytes > 0) out.bytes.assign(static_cast<const char*>(data), static_cast<std::size_t>(bytes));
            break;
        }
        default:
            // A stored NULL differs from a missing key: HasKey says true, while the getters give
            // the default.
            out.kind = Value::Kind::Null;
            break;
    }
    return out;
}

// Both key and value must stay unchanged until this returns, since SQLite is given pointers to
// their bytes and not copies.
bool SqlitePrefs::RunWrite(const std::string& key, const Value& value) {
    if (value.kind == Value::Kind::Deleted) {
        BindKey(s_.remove.get(), key);
        return Run(s_.remove.get(), "delete");
    }
    sqlite3_stmt* s = s_.upsert.get();
    switch (value.kind) {
        case Value::Kind::Integer:
            sqlite3_bind_int64(s, 2, value.integer);
            break;
        case Value::Kind::Real:
            sqlite3_bind_double(s, 2, value.real);
            break;
        case Value::Kind::Text:
            sqlite3_bind_text(s, 2, value.bytes.data(), static_cast<int>(value.bytes.size()), SQLITE_STATIC);
            break;
        case Value::Kind::Blob:
            sqlite3_bind_blob(s, 2, value.bytes.data(), static_cast<int>(value.bytes.size()), SQLITE_STATIC);
            break;
        default:
            sqlite3_bind_null(s, 2);
            break;
    }
    BindKey(s, key);
    return Run(s, "write");
}

SqlitePrefs::Value& SqlitePrefs::Stage(const std::string& key) {
    Kept& kept = pending_[key];
    // Marked before the write is tried, so that a value whose write fails is still there for
    // Replay.
    kept.committed = false;
    return kept.value;
}

void SqlitePrefs::Send(const std::string& key, const Value& value) {
    // After a lost transaction the next Commit() writes everything kept again.
    if (replay_) return;
    // The caller is not told of a failure: the value is already staged, reads return it, and
    // Commit tries again.
    if (!BeginWrite() || !RunWrite(key, value)) replay_ = true;
}

// Moves the new value in, text storage and all; StoreText copies into the old storage instead.
void SqlitePrefs::Write(const std::string& key, Value value) {
    Value& kept = Stage(key);
    kept = std::move(value);
    Send(key, kept);
}

void SqlitePrefs::KeepUnreadable(const std::string& key, const Value& value, const std::string& readAs) {
    // Reports a key once in the life of the store, so a value read on each tick does not fill the
    // log.
    if (!reported_.insert(key).second) return;
    std::string shown;
    switch (value.kind) {
        case Value::Kind::Integer:
            shown = std::to_string(value.integer);
            break;
        case Value::Kind::Real: {
            char buffer[40];
            // 17 significant digits are enough to tell any two doubles apart.
            std::snprintf(buffer, sizeof buffer, "%.17g", value.real);
            shown = buffer;
            break;
        }
        case Value::Kind::Text:
            shown = QuoteForLog(value.bytes);
            break;
        default:
            shown = "a blob of " + std::to_string(value.bytes.size()) + " bytes";
            break;
    }
    std::string warning = label_ + " value " + key + " = " + shown + " is not " + readAs;
    const std::string copy = key + ".bad";
    // A copy gets no copy of its own, or "a.bad" would lead to "a.bad.bad".
    const bool isCopy = key.size() > 4 && key.ends_with(".bad");
    // The first copy is never replaced, since a later value may already be a poorer version of it.
    if (!isCopy && Lookup(copy).kind == Value::Kind::Deleted) {
        // A read can therefore start a write transaction, which stays open until the next Commit.
        Write(copy, value);
        warning += "; the original is kept as " + copy;
    } else if (!isCopy) {
        warning += "; an earlier copy is already kept as " + copy;
    }
    Log::Warning(warning);
}

void SqlitePrefs::Settle(const std::string& key) {
    late_.Settle(key, LateWriter());
}

void SqlitePrefs::SetStringLater(const std::string& key, LateString& source) {
    late_.Hold(key, source, LateWriter());
}

void SqlitePrefs::SettleLateString(LateString& source) {
    late_.Settle(source, LateWriter());
}

void SqlitePrefs::ReserveString(const std::string& key, std::size_t bytes) {
    late_.Reserve(bytes);
    // A fresh entry holds nothing to write (it counts as committed); one with a write waiting keeps it.
    auto [it, fresh] = pending_.try_emplace(key);
    if (fresh) it->second.committed = true;
    std::string& text = it->second.value.bytes;
    if (bytes > text.capacity()) text.reserve(bytes);
}

bool SqlitePrefs::HasKey(const std::string& key) {
    Settle(key);
    return Lookup(key).kind != Value::Kind::Deleted;
}

// Reads any stored kind: the integer 5000000000 gives 2147483647, the text "3.5" gives 3 and a
// blob gives the default. In these cases the original goes to "<key>.bad" first, because the
// caller may save the changed number back under the key.
int32_t SqlitePrefs::GetInt(const std::string& key, int32_t defaultValue) {
    Settle(key);
    const Value value = Lookup(key);
    IntReading reading;
    switch (value.kind) {
        case Value::Kind::Deleted:
        case Value::Kind::Null:
            return defaultValue;
        case Value::Kind::Integer:
            reading = ReadIntFrom(value.integer);
            break;
        case Value::Kind::Real:
            reading = ReadIntFrom(value.real);
            break;
        case Value::Kind::Text:
            reading = ReadIntFrom(std::string_view(value.bytes));
            break;
        case Value::Kind::Blob:
            break;
    }
    if (reading.value && reading.exact) return *reading.value;
    const int32_t result = reading.value.value_or(defaultValue);
    KeepUnreadable(key, value, "a 32-bit integer; read as " + std::to_string(result));
    return result;
}

std::string SqlitePrefs::GetString(const std::string& key, const std::string& defaultValue) {
    Settle(key);
    Value value = Lookup(key);
    // The looked-up value is a copy of its own, so its bytes can be moved out without touching
    // pending_.
    if (value.kind == Value::Kind::Text) return std::move(value.bytes);
    if (value.kind == Value::Kind::Deleted || value.kind == Value::Kind::Null) return defaultValue;
    // Numbers are not turned into text: a stored 5 gives the default, and the 5 is kept as a copy.
    KeepUnreadable(key, value, "text; read as the default");
    return defaultValue;
}

void SqlitePrefs::SetInt(const std::string& key, int32_t value) {
    // Otherwise the waiting source would replace this integer at the next read or Commit.
    late_.Drop(key);
    Value& v = Stage(key);
    v.kind = Value::Kind::Integer;
    v.integer = value;
    v.real = 0;
    // Clearing normally keeps the capacity, so a later text under this key can use it.
    v.bytes.clear();
    Send(key, v);
}

void SqlitePrefs::SetString(const std::string& key, const std::string& value) {
    late_.Drop(key);
    StoreText(key, value);
}

void SqlitePrefs::StoreText(const std::string& key, const std::string& value) {
    // SQLite takes the length as an int. A longer text is refused before staging, so the key keeps
    // its earlier value.
    if (value.size() > static_cast<std::size_t>(INT_MAX)) {
        Log::Warning(label_ + " value " + key + " is too long to save (" + std::to_string(value.size()) +
                     " bytes)");
        return;
    }
    // Copied into the kept entry's own storage, which a save of the same key reuses.
    Value& v = Stage(key);
    v.kind = Value::Kind::Text;
    v.integer = 0;
    v.real = 0;
    v.bytes.assign(value);
    Send(key, v);
}

void SqlitePrefs::DeleteKey(const std::string& key) {
    late_.Drop(key);
    // An empty Value has kind Deleted. The entry stays in pending_ and hides the table's row until
    // the delete is committed.
    Write(key, Value{});
}

void SqlitePrefs::DeleteAll() {
    late_.DropAll();
    // Writes still waiting came before this call, so they are dropped rather than replayed.
    pending_.clear();
    // Hides the table's rows from Lookup and makes a later Replay run the delete again.
    pendingDeleteAll_ = true;
    // The transaction is already lost; the next Commit runs the delete through Replay.
    if (replay_) return;
    if (!BeginWrite() || !Run(s_.removeAll.get(), "delete of all keys")) replay_ = true;
}

}  // namespace Engine
