#include "engine/prefs/SqlitePrefs.h"

#include <sqlite3.h>

#include <cctype>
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

namespace Engine {
namespace {

namespace fs = std::filesystem;

enum class OpenFault {
    None,
    Damaged,      // not a database, fails its integrity check, or holds something else under our table name
    Unavailable,  // fine as far as we know, but we cannot use it now: locked, read-only, out of memory
};

struct OpenAttempt {
    SqlitePrefs::ConnectionHandle db;
    OpenFault fault = OpenFault::None;
    std::string detail;
    int code = SQLITE_OK;
};

OpenFault ClassifyError(int code) {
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

std::string ErrorText(sqlite3* db, int code) {
    std::string text = sqlite3_errstr(code);
    if (db) {
        const char* message = sqlite3_errmsg(db);
        if (message && text != message) text += std::string(": ") + message;
    }
    return text;
}

OpenAttempt Failed(sqlite3* db, int code) {
    return OpenAttempt{nullptr, ClassifyError(code), ErrorText(db, code), code};
}

// Runs a statement that needs no parameters, handing each row's first column to `row`.
template <typename RowFn>
int RunPragma(sqlite3* db, const char* sql, RowFn&& row) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    SqlitePrefs::StatementHandle statement(raw);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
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
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        const unsigned char* typeText = sqlite3_column_text(s, 2);
        std::string type = typeText ? reinterpret_cast<const char*>(typeText) : "";
        for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const int pk = sqlite3_column_int(s, 5);
        if (name == "key") keyOk = type == "TEXT" && pk == 1;
        if (name == "value") valueOk = pk == 0;
    });
    if (rc != SQLITE_OK) {
        detail = ErrorText(db, rc);
        return false;
    }
    if (columns != 2 || !keyOk || !valueOk) {
        detail = "its kv table does not have the expected columns";
        return false;
    }
    return true;
}

SqlitePrefs::ConnectionHandle OpenConnection(const std::string& name, int flags, int& rc) {
    sqlite3* raw = nullptr;
    rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    SqlitePrefs::ConnectionHandle db(raw);
    if (raw) {
        sqlite3_extended_result_codes(raw, 1);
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
        if (in.gcount() != sizeof header || std::memcmp(header, kMagic, sizeof header) != 0) {
            return OpenAttempt{nullptr, OpenFault::Damaged, "it is not an SQLite database"};
        }
    }
    int rc = SQLITE_OK;
    SqlitePrefs::ConnectionHandle db = OpenConnection(file.string(), SQLITE_OPEN_READONLY, rc);
    if (rc != SQLITE_OK) return Failed(db.get(), rc);
    OpenAttempt inspected = Inspect(db.get());
    if (inspected.fault != OpenFault::None && inspected.code == SQLITE_READONLY_ROLLBACK) {
        inspectWhenOpen = true;
        return {};
    }
    return inspected;
}

OpenAttempt TryOpen(const fs::path& file) {
    const std::string name = file.string();
    const bool inMemory = name == ":memory:";
    bool inspectWhenOpen = false;
    if (!inMemory) {
        OpenAttempt examined = Examine(file, inspectWhenOpen);
        if (examined.fault != OpenFault::None) return examined;
    }

    int rc = SQLITE_OK;
    SqlitePrefs::ConnectionHandle db = OpenConnection(name, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, rc);
    sqlite3* raw = db.get();
    if (rc != SQLITE_OK) {
        std::error_code ec;
        OpenAttempt failed = Failed(raw, rc);
        // A missing or unwritable folder is not the file's fault.
        if (!fs::exists(file, ec)) failed.fault = OpenFault::Unavailable;
        return failed;
    }
    if (!inMemory && sqlite3_db_readonly(raw, "main") == 1) {
        return OpenAttempt{nullptr, OpenFault::Unavailable, "the file is read-only"};
    }
    if (inspectWhenOpen) {
        OpenAttempt inspected = Inspect(raw);
        if (inspected.fault != OpenFault::None) return inspected;
    }

    std::string journalMode;
    rc = RunPragma(raw, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt*, const char* t) { journalMode = t; });
    if (rc != SQLITE_OK) return Failed(raw, rc);
    if (!inMemory && journalMode != "wal") {
        return OpenAttempt{nullptr, OpenFault::Unavailable,
                           "cannot switch it to WAL mode (" + journalMode + ")"};
    }
    rc = RunPragma(raw, "PRAGMA synchronous=FULL", [](sqlite3_stmt*, const char*) {});
    if (rc != SQLITE_OK) return Failed(raw, rc);
    rc =
        sqlite3_exec(raw, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                     nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Failed(raw, rc);
    return OpenAttempt{std::move(db), OpenFault::None, {}};
}

std::string Timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &utc);
    return buffer;
}

fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
    fs::path out = file;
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
    for (int attempt = 0; attempt < 1000; ++attempt) {
        fs::path candidate = WithSuffix(file, attempt == 0 ? stamp : stamp + "-" + std::to_string(attempt));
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
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* companion : kCompanions) {
        const fs::path from = WithSuffix(file, companion);
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, WithSuffix(aside, companion), ec);
        if (ec) Log::Warning("Could not move " + from.string() + " aside: " + ec.message());
    }
    return aside;
}

// Resets a statement and drops its bindings when the call that used it returns.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

void BindKey(sqlite3_stmt* statement, const std::string& key) {
    // SQLITE_STATIC: every caller resets the statement before `key` goes away.
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

}  // namespace

void SqlitePrefs::ConnectionCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}
void SqlitePrefs::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::Open(const fs::path& requested) {
    std::error_code ec;
    // An absolute name can never be taken for an SQLite URI ("file:...") or the in-memory name.
    fs::path file = fs::absolute(requested, ec);
    if (ec) file = requested;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    OpenAttempt attempt = TryOpen(file);
    if (attempt.fault == OpenFault::Damaged) {
        std::string moveError;
        const fs::path aside = MoveAside(file, moveError);
        if (aside.empty()) {
            attempt.detail += "; could not move it aside (" + moveError + ")";
            attempt.fault = OpenFault::Unavailable;
        } else {
            Log::Warning("Preferences file " + file.string() + " is damaged (" + attempt.detail +
                         "); kept it as " + aside.string() + " and started with empty preferences");
            attempt = TryOpen(file);
        }
    }
    if (attempt.fault == OpenFault::None) {
        return std::make_unique<SqlitePrefs>(PassKey{}, std::move(attempt.db), file, true);
    }

    Log::Warning("Preferences file " + file.string() + " cannot be used (" + attempt.detail +
                 "); preferences of this run are kept in memory only and will not be saved");
    OpenAttempt memory = TryOpen(":memory:");
    if (memory.fault != OpenFault::None) {
        // Only an out-of-memory SQLite ends here; there is nothing sensible left to run on.
        throw std::runtime_error("cannot open an in-memory preferences store: " + memory.detail);
    }
    return std::make_unique<SqlitePrefs>(PassKey{}, std::move(memory.db), file, false);
}

SqlitePrefs::SqlitePrefs(PassKey, ConnectionHandle db, fs::path file, bool persistent)
    : db_(std::move(db)), file_(std::move(file)), persistent_(persistent) {
    PrepareStatements();
}

SqlitePrefs::~SqlitePrefs() {
    Commit();
}

void SqlitePrefs::PrepareStatements() {
    auto prepare = [this](const char* sql) {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        if (rc != SQLITE_OK) throw std::runtime_error("preferences store: " + ErrorText(db_.get(), rc));
        return StatementHandle(raw);
    };
    select_ = prepare("SELECT value FROM kv WHERE key = ?1");
    upsert_ = prepare(
        "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    delete_ = prepare("DELETE FROM kv WHERE key = ?1");
    deleteAll_ = prepare("DELETE FROM kv");
    begin_ = prepare("BEGIN IMMEDIATE");
    commit_ = prepare("COMMIT");
}

bool SqlitePrefs::Run(sqlite3_stmt* statement, const char* what) {
    ResetOnExit reset{statement};
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    Log::Warning(std::string("Preferences ") + what + " failed in " + file_.string() + ": " +
                 ErrorText(db_.get(), rc));
    return false;
}

void SqlitePrefs::BeginWrite() {
    if (sqlite3_get_autocommit(db_.get())) Run(begin_.get(), "begin");
}

void SqlitePrefs::Commit() {
    if (sqlite3_get_autocommit(db_.get())) return;
    // When the commit fails and SQLite keeps the transaction open (busy), the next Commit() tries again.
    Run(commit_.get(), "commit");
}

bool SqlitePrefs::SelectRow(const std::string& key) {
    sqlite3_stmt* s = select_.get();
    BindKey(s, key);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE)
        Log::Warning("Preferences read of " + key + " failed: " + ErrorText(db_.get(), rc));
    return false;
}

bool SqlitePrefs::HasKey(const std::string& key) {
    ResetOnExit reset{select_.get()};
    return SelectRow(key);
}

int32_t SqlitePrefs::GetInt(const std::string& key, int32_t defaultValue) {
    sqlite3_stmt* s = select_.get();
    ResetOnExit reset{s};
    if (!SelectRow(key)) return defaultValue;
    if (sqlite3_column_type(s, 0) != SQLITE_INTEGER) return defaultValue;
    const sqlite3_int64 value = sqlite3_column_int64(s, 0);
    // Only we write this file; a 64-bit value did not come from SetInt and is not truncated into one.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        return defaultValue;
    }
    return static_cast<int32_t>(value);
}

std::string SqlitePrefs::GetString(const std::string& key, const std::string& defaultValue) {
    sqlite3_stmt* s = select_.get();
    ResetOnExit reset{s};
    if (!SelectRow(key)) return defaultValue;
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT) return defaultValue;
    const unsigned char* text = sqlite3_column_text(s, 0);
    const int bytes = sqlite3_column_bytes(s, 0);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes))
                : std::string();
}

void SqlitePrefs::RunUpsert(const std::string& key) {
    BindKey(upsert_.get(), key);
    Run(upsert_.get(), "write");
}

void SqlitePrefs::SetInt(const std::string& key, int32_t value) {
    BeginWrite();
    sqlite3_bind_int64(upsert_.get(), 2, value);
    RunUpsert(key);
}

void SqlitePrefs::SetString(const std::string& key, const std::string& value) {
    if (value.size() > static_cast<std::size_t>(INT_MAX) ||
        sqlite3_bind_text(upsert_.get(), 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC) !=
            SQLITE_OK) {
        sqlite3_clear_bindings(upsert_.get());
        Log::Warning("Preferences value " + key + " is too long to save (" + std::to_string(value.size()) +
                     " bytes)");
        return;
    }
    BeginWrite();
    RunUpsert(key);
}

void SqlitePrefs::DeleteKey(const std::string& key) {
    BeginWrite();
    BindKey(delete_.get(), key);
    Run(delete_.get(), "delete");
}

void SqlitePrefs::DeleteAll() {
    BeginWrite();
    Run(deleteAll_.get(), "delete of all keys");
}

}  // namespace Engine
