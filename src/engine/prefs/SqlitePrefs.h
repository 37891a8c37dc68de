#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/prefs/LateStrings.h"
#include "engine/prefs/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

// Prefs kept in one SQLite file: one connection, WAL, synchronous=FULL, one row per key in
// kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID. Writes between two Commit() calls form one
// transaction, so a crash loses at most the tick in progress and never leaves half of it behind.
// Until a commit succeeds the tick's writes are also kept in memory: when the device refuses them (a full
// disk) reads still see them, and every later Commit() tries to write them again.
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

    // The statements the store runs, prepared (and tried) when the file is opened.
    struct Statements {
        StatementHandle select, upsert, remove, removeAll, begin, commit, rollback;
    };

    // Opens or creates the store at `file` (its folder is created when missing) and proves it can be
    // written with a real write transaction. A damaged file, or one whose schema we cannot run our
    // statements on, is reported with one warning, moved aside together with its -wal and -shm files
    // (never deleted), and a fresh store starts in its place holding every value that still reads from
    // the old one. When no file can be used at all (the disk or the folder is read-only, the journal
    // files cannot be written, another process holds it), the store lives in memory for this run, again
    // with whatever the file still gives and one warning. Never null. `label` names the store in warnings.
    static std::unique_ptr<SqlitePrefs> Open(const std::filesystem::path& file,
                                             const std::string& label = "Preferences");

    // Use Open().
    SqlitePrefs(PassKey, ConnectionHandle db, Statements statements, std::filesystem::path file,
                bool persistent, std::string label);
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
    // A late value is asked for when its key is read and at the start of Commit(), so it is written in
    // the same transaction as the rest of the tick.
    void SetStringLater(const std::string& key, LateString& source) override;
    void SettleLateString(LateString& source) override;
    // Made in the key's kept entry, marked as committed so that reads and replays pass over it.
    void ReserveString(const std::string& key, std::size_t bytes) override;
    void Commit() override;
    bool CanSave() const override { return persistent_ && !failing_; }

    // The store's own connection, for other tables kept in the same file (the analytics queue keeps a
    // store of its own): a second connection to the file is what we avoid. Bind every value as a
    // parameter. Call BeginWrite() before writing through it so those writes are committed with the
    // tick's. Such writes are not kept in memory: when a commit fails they are gone.
    sqlite3* Connection() const { return db_.get(); }
    // Opens the tick's transaction if it is not open yet; false (with a warning) when it cannot.
    bool BeginWrite();

    const std::filesystem::path& File() const { return file_; }
    // False when the store fell back to memory and nothing will outlive the process.
    bool IsPersistent() const { return persistent_; }
    // Grows with every transaction committed, so a front end that must copy the file on (the browser's
    // storage) does so only after a commit that wrote something.
    std::uint64_t CommitCount() const { return commits_; }

    // A saved value as SQLite holds it.
    struct Value {
        enum class Kind { Deleted, Null, Integer, Real, Text, Blob };
        Kind kind = Kind::Deleted;
        int64_t integer = 0;
        double real = 0;
        std::string bytes;  // Text and Blob
    };

private:
    // The value under `key`: the tick's own writes first, then the file. Deleted when there is none.
    Value Lookup(const std::string& key);
    void Write(const std::string& key, Value value);
    // The kept entry for a write of `key`, to be filled in and then sent to SQLite with Send().
    Value& Stage(const std::string& key);
    void Send(const std::string& key, const Value& value);
    bool RunWrite(const std::string& key, const Value& value);
    // Steps a statement that returns no rows and resets it; on failure notes it and returns false.
    bool Run(sqlite3_stmt* statement, const char* what);
    void NoteFailure(const std::string& what);
    // Writes the kept writes into a fresh transaction after the device refused an earlier one.
    bool Replay();
    // A value that could not be read as asked: warns once with the value and, before anything can
    // overwrite it, keeps it under "<key>.bad".
    void KeepUnreadable(const std::string& key, const Value& value, const std::string& readAs);
    void Settle(const std::string& key);
    void StoreText(const std::string& key, const std::string& value);
    // How a late value is written once its source gave it.
    auto LateWriter() {
        return [this](const std::string& key, const std::string& text) { StoreText(key, text); };
    }

    // Declared first so the statements are finalised before the connection closes.
    ConnectionHandle db_;
    Statements s_;
    std::filesystem::path file_;
    bool persistent_;
    std::string label_;
    // Writes since the last successful commit (Deleted for a removed key), and whether DeleteAll() came
    // first; `replay_` when the transaction that held them was lost and must be written again. A
    // committed entry stays as storage for the key's next write (a save every tick would otherwise
    // allocate a node and a copy of its value each time) and is passed over by reads and replays.
    struct Kept {
        Value value;
        bool committed = false;
    };
    std::map<std::string, Kept> pending_;
    bool pendingDeleteAll_ = false;
    bool replay_ = false;
    bool failing_ = false;
    std::set<std::string> reported_;
    std::uint64_t commits_ = 0;
    LateStrings late_;
};

}  // namespace Engine
