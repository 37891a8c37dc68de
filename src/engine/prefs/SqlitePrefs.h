#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/prefs/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

// Prefs kept in one SQLite file: one connection, WAL, synchronous=FULL, one row per key in
// kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID. Writes between two Commit() calls form one
// transaction, so a crash loses at most the tick in progress and never leaves half of it behind.
class SqlitePrefs final : public Prefs {
    struct PassKey {
        explicit PassKey() = default;
    };

public:
    struct ConnectionCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using ConnectionHandle = std::unique_ptr<sqlite3, ConnectionCloser>;
    using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    // Opens or creates the store at `file` (its folder is created when missing). A damaged or unreadable
    // file is reported with a warning, moved aside together with its -wal and -shm files (never deleted),
    // and an empty store starts in its place. When no file can be used at all (the disk is read-only,
    // another process holds it), the store lives in memory for this run, with a warning. Never null.
    static std::unique_ptr<SqlitePrefs> Open(const std::filesystem::path& file);

    // Use Open().
    SqlitePrefs(PassKey, ConnectionHandle db, std::filesystem::path file, bool persistent);
    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    bool HasKey(const std::string& key) override;
    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) override;
    void SetInt(const std::string& key, int32_t value) override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    void Commit() override;

    // The store's own connection, for other tables kept in the same file (the analytics queue): a second
    // connection to the file is what we avoid. Bind every value as a parameter. Call BeginWrite() before
    // writing through it so those writes are committed together with the tick's.
    sqlite3* Connection() const { return db_.get(); }
    // Opens the tick's transaction if it is not open yet.
    void BeginWrite();

    const std::filesystem::path& File() const { return file_; }
    // False when the store fell back to memory and nothing will outlive the process.
    bool IsPersistent() const { return persistent_; }

private:
    void PrepareStatements();
    // Steps the key lookup: true with the row ready to read; false when absent (a warning on error).
    bool SelectRow(const std::string& key);
    // Binds the key as parameter 1 of the upsert and runs it; the value is already bound as parameter 2.
    void RunUpsert(const std::string& key);
    // Steps a statement that returns no rows, warns on failure and resets it.
    bool Run(sqlite3_stmt* statement, const char* what);

    // Declared first so the statements are finalised before the connection closes.
    ConnectionHandle db_;
    std::filesystem::path file_;
    bool persistent_;
    StatementHandle select_;
    StatementHandle upsert_;
    StatementHandle delete_;
    StatementHandle deleteAll_;
    StatementHandle begin_;
    StatementHandle commit_;
};

}  // namespace Engine
