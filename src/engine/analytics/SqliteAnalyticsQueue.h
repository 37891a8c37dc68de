#pragma once

#include "engine/prefs/SqlitePrefs.h"
#include "engine/analytics/IAnalyticsQueue.h"

namespace Engine::Analytics {

// The queue as a table in a store's file, written through the store's connection so queued events are
// committed with the tick's other writes. The game gives it a store of its own (AnalyticsFile()), so
// that damage to the queue's pages never costs a player progress:
// analytics_queue(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, params TEXT NOT NULL).
// Must be destroyed before the store it was made from.
class SqliteAnalyticsQueue final : public IAnalyticsQueue {
public:
    explicit SqliteAnalyticsQueue(Engine::SqlitePrefs& prefs);
    ~SqliteAnalyticsQueue() override;
    SqliteAnalyticsQueue(const SqliteAnalyticsQueue&) = delete;
    SqliteAnalyticsQueue& operator=(const SqliteAnalyticsQueue&) = delete;

    bool Push(const AnalyticsEvent& event) override;
    std::vector<QueuedEvent> Peek(std::size_t max) override;
    void Remove(std::int64_t id) override;
    void DropOldest(std::size_t count) override;
    std::size_t Size() override;

    // False when the table could not be made; the queue then keeps nothing.
    bool IsUsable() const { return insert_ != nullptr; }

private:
    bool Step(sqlite3_stmt* statement, const char* what);

    bool failing_ = false;  // one warning for a run of failures (a full disk fails every event)

    Engine::SqlitePrefs* prefs_;
    Engine::SqlitePrefs::StatementHandle insert_;
    Engine::SqlitePrefs::StatementHandle select_;
    Engine::SqlitePrefs::StatementHandle remove_;
    Engine::SqlitePrefs::StatementHandle dropOldest_;
    Engine::SqlitePrefs::StatementHandle count_;
};

}  // namespace Engine::Analytics
