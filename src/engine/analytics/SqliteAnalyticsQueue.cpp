/*
 * Keeps analytics events as rows of a table on the connection a SqlitePrefs store lends. The
 * constructor creates the table and prepares one statement per operation; the other methods bind,
 * step and reset those statements, so each is ready for its next use. Inserts and deletes call
 * BeginWrite on the store first. Ids grow with each insert, so ordering by id gives oldest first.
 */
#include "engine/analytics/SqliteAnalyticsQueue.h"

#include <sqlite3.h>

#include <string>

#include "engine/assets/Json.h"
#include "engine/core/Log.h"

namespace Engine::Analytics {
namespace {

// Parameter text of one event is small; anything bigger in the table did not come from us.
constexpr std::size_t kMaxParamsBytes = 64 * 1024;

// Gives null after a warning when the SQL cannot be prepared. The persistent flag suits statements
// that are kept and reused for the queue's whole life.
Engine::SqlitePrefs::StatementHandle Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
        Engine::Log::Warning(std::string("analytics queue: cannot prepare statement: ") + sqlite3_errmsg(db));
        sqlite3_finalize(raw);
        return nullptr;
    }
    return Engine::SqlitePrefs::StatementHandle(raw);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    // The length is asked for after the text, because sqlite3_column_text may convert the value
    // and so change its byte count. A NULL column becomes an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

}  // namespace

SqliteAnalyticsQueue::SqliteAnalyticsQueue(Engine::SqlitePrefs& prefs) : prefs_(&prefs) {
    sqlite3* db = prefs.Connection();
    char* message = nullptr;
    if (sqlite3_exec(db,
                     "CREATE TABLE IF NOT EXISTS analytics_queue("
                     "id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, params TEXT NOT NULL)",
                     nullptr, nullptr, &message) != SQLITE_OK) {
        Engine::Log::Warning(
            std::string("analytics queue: cannot create its table, events are only logged: ") +
            (message ? message : "unknown error"));
        sqlite3_free(message);
        // The statements stay null, and each method returns early on a null statement.
        return;
    }
    select_ = Prepare(db, "SELECT id, name, params FROM analytics_queue ORDER BY id LIMIT ?1");
    remove_ = Prepare(db, "DELETE FROM analytics_queue WHERE id = ?1");
    // The rows are picked by a subquery because SQLite accepts LIMIT directly on DELETE only when
    // built with that option.
    dropOldest_ = Prepare(db,
                          "DELETE FROM analytics_queue WHERE id IN "
                          "(SELECT id FROM analytics_queue ORDER BY id LIMIT ?1)");
    count_ = Prepare(db, "SELECT COUNT(*) FROM analytics_queue");
    // Last: IsUsable() reads this one.
    if (select_ && remove_ && dropOldest_ && count_)
        insert_ = Prepare(db, "INSERT INTO analytics_queue(name, params) VALUES (?1, ?2)");
}

SqliteAnalyticsQueue::~SqliteAnalyticsQueue() = default;

// The statements run through here share failing_: the first failure is logged, and a success of
// any of them arms the warning again.
bool SqliteAnalyticsQueue::Step(sqlite3_stmt* statement, const char* what) {
    const int rc = sqlite3_step(statement);
    const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok && !failing_)
        Engine::Log::Warning(std::string("analytics queue: ") + what +
                             " failed: " + sqlite3_errmsg(prefs_->Connection()) +
                             " (further failures are not reported until it works again)");
    failing_ = !ok;
    return ok;
}

bool SqliteAnalyticsQueue::Push(const AnalyticsEvent& event) {
    if (!insert_) return false;
    const std::string params = Engine::Json::DumpCompact(ParamsToJson(event.params));
    prefs_->BeginWrite();
    sqlite3_stmt* s = insert_.get();
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so the name and `params` must
    // outlive the step; the bindings are cleared before they go.
    sqlite3_bind_text(s, 1, event.name.data(), static_cast<int>(event.name.size()), SQLITE_STATIC);
    sqlite3_bind_text(s, 2, params.data(), static_cast<int>(params.size()), SQLITE_STATIC);
    const bool ok = Step(s, "storing an event");
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return ok;
}

std::vector<QueuedEvent> SqliteAnalyticsQueue::Peek(std::size_t max) {
    std::vector<QueuedEvent> out;
    if (!select_ || max == 0) return out;
    std::vector<std::int64_t> broken;
    sqlite3_stmt* s = select_.get();
    // Capped at 1073741824 so that a huge `max` cannot turn negative, which SQLite takes as no
    // limit.
    sqlite3_bind_int64(s, 1, static_cast<sqlite3_int64>(std::min<std::size_t>(max, 1u << 30)));
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        QueuedEvent e;
        e.id = sqlite3_column_int64(s, 0);
        e.event.name = ColumnText(s, 1);
        auto json = Engine::Json::ParseLimited(ColumnText(s, 2), kMaxParamsBytes, 2);
        auto params = json ? ParamsFromJson(*json) : std::nullopt;
        if (!params) {
            // Only noted here, so the table is not changed while the select is still stepping
            // through it.
            broken.push_back(e.id);
            continue;
        }
        e.event.params = std::move(*params);
        out.push_back(std::move(e));
    }
    if (rc != SQLITE_DONE)
        Engine::Log::Warning(std::string("analytics queue: reading events failed: ") +
                             sqlite3_errmsg(prefs_->Connection()));
    sqlite3_reset(s);
    // An unreadable row can never be uploaded; keeping it would block the queue for good.
    for (std::int64_t id : broken) {
        Engine::Log::Warning("analytics queue: dropped unreadable event " + std::to_string(id));
        Remove(id);
    }
    return out;
}

void SqliteAnalyticsQueue::Remove(std::int64_t id) {
    if (!remove_) return;
    prefs_->BeginWrite();
    sqlite3_bind_int64(remove_.get(), 1, id);
    Step(remove_.get(), "removing an event");
    sqlite3_reset(remove_.get());
}

void SqliteAnalyticsQueue::DropOldest(std::size_t count) {
    if (!dropOldest_ || count == 0) return;
    prefs_->BeginWrite();
    sqlite3_bind_int64(dropOldest_.get(), 1, static_cast<sqlite3_int64>(count));
    Step(dropOldest_.get(), "dropping old events");
    sqlite3_reset(dropOldest_.get());
}

std::size_t SqliteAnalyticsQueue::Size() {
    if (!count_) return 0;
    std::size_t n = 0;
    // A failed count reads as 0, so the client's capacity check then drops nothing.
    if (sqlite3_step(count_.get()) == SQLITE_ROW)
        n = static_cast<std::size_t>(sqlite3_column_int64(count_.get(), 0));
    sqlite3_reset(count_.get());
    return n;
}

}  // namespace Engine::Analytics
