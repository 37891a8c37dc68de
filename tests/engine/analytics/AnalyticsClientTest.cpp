/*
 * Checks the path of an analytics event from report to queue to uploader, and what the queue keeps
 * when an upload is refused, when it is full or when the database is reopened. Reports collect in
 * the queue until an uploader is set; after that, each one also sends what is waiting, oldest
 * first. The client is tested on the queue in memory, the SQLite queue by itself on a real file.
 * That queue writes through the preference store's connection, so its rows are kept or lost with
 * the store's commit.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/analytics/AnalyticsClient.h"
#include "engine/analytics/MemoryAnalyticsQueue.h"
#include "engine/analytics/SqliteAnalyticsQueue.h"
#include "support/ScratchDir.h"

using namespace Engine::Analytics;

namespace {

// Equal numbers give equal events, so tests compare against a fresh sample. The name halves the
// number as an integer, so 2 and 3 are both "Level 1" and only the level number tells them apart.
AnalyticsEvent Sample(int n) {
    AnalyticsEvent e;
    e.name = "level_start";
    e.AddInt("level_number", n);
    e.AddString("level_name", "Level " + std::to_string(n / 2));
    e.AddBool("level_random", false);
    return e;
}

// Takes events until told to refuse; remembers what it got.
class FakeUploader final : public IAnalyticsUploader {
public:
    bool Upload(const AnalyticsEvent& event) override {
        // The limit counts all events taken so far, not those of one flush: with 2, the third is
        // refused. A negative limit refuses nothing.
        if (refuseAfter >= 0 && static_cast<int>(got.size()) >= refuseAfter) return false;
        got.push_back(event);
        return true;
    }
    std::vector<AnalyticsEvent> got;
    int refuseAfter = -1;
};

class SqliteQueueTest : public ::testing::Test {
protected:
    ScratchDir scratch{"blockstead-analytics"};
    // Members are initialised in the order they are declared, so the scratch folder must come
    // before the two paths made from it.
    std::filesystem::path dir = scratch.path();
    std::filesystem::path file = dir / "prefs.db";
    void TearDown() override { std::filesystem::remove_all(dir); }
};

}  // namespace

TEST(AnalyticsClientTest, ReportLogsQueuesAndAnnouncesWithNothingUploadedByDefault) {
    Engine::LogCapture log;
    MemoryAnalyticsQueue queue;
    AnalyticsClient client(queue);
    std::vector<AnalyticsEvent> seen;
    auto sub = client.OnReported().Subscribe([&](const AnalyticsEvent& e) { seen.push_back(e); });

    client.Report(Sample(1));

    EXPECT_TRUE(log.Contains(
        R"(Analytics: level_start {"level_number":1,"level_name":"Level 0","level_random":false})"));
    ASSERT_EQ(queue.Size(), 1u);
    EXPECT_EQ(queue.Peek(10)[0].event, Sample(1));
    EXPECT_EQ(seen, std::vector<AnalyticsEvent>{Sample(1)});
    // The size after this is still 1, which also shows that peeking took nothing out.
    EXPECT_EQ(client.Flush(), 0u) << "no uploader: nothing leaves the device";
    EXPECT_EQ(queue.Size(), 1u);
    sub.Dispose();
}

TEST(AnalyticsClientTest, UploaderDrainsOldestFirstAndStopsAtARefusal) {
    MemoryAnalyticsQueue queue;
    AnalyticsClient client(queue);
    for (int i = 0; i < 3; ++i) client.Report(Sample(i));
    FakeUploader uploader;
    uploader.refuseAfter = 2;
    client.SetUploader(&uploader);

    EXPECT_EQ(client.Flush(), 2u);
    EXPECT_EQ(uploader.got, (std::vector<AnalyticsEvent>{Sample(0), Sample(1)}));
    ASSERT_EQ(queue.Size(), 1u);
    EXPECT_EQ(queue.Peek(1)[0].event, Sample(2)) << "the refused event stays, in order";

    // Sample 2 is still waiting when the limit is lifted, so the next report has to send it before
    // its own event.
    uploader.refuseAfter = -1;
    client.Report(Sample(3));  // a report with an uploader drains at once
    EXPECT_EQ(queue.Size(), 0u);
    EXPECT_EQ(uploader.got.back(), Sample(3));
}

// Of samples 0 to 3, a capacity of 2 leaves 2 and 3, still in order.
TEST(AnalyticsClientTest, QueueBeyondCapacityDropsTheOldest) {
    MemoryAnalyticsQueue queue;
    AnalyticsClient client(queue, 2);
    for (int i = 0; i < 4; ++i) client.Report(Sample(i));
    auto kept = queue.Peek(10);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].event, Sample(2));
    EXPECT_EQ(kept[1].event, Sample(3));
}

TEST_F(SqliteQueueTest, EventsOutliveTheProcessWithTheirKindsAndOrder) {
    AnalyticsEvent odd;
    // The quotes would break an SQL statement put together as plain text, and the parameter below
    // does the same to unescaped JSON. Both must come back unchanged.
    odd.name = "it's'); DROP TABLE kv; --";
    odd.AddString("quote", "\"'\\");
    {
        auto prefs = Engine::SqlitePrefs::Open(file);
        prefs->SetInt("Money", 5);
        SqliteAnalyticsQueue queue(*prefs);
        ASSERT_TRUE(queue.IsUsable());
        ASSERT_TRUE(queue.Push(Sample(7)));
        ASSERT_TRUE(queue.Push(odd));
        // The rows last only through this commit. The block's end then closes the connection
        // before the file is opened again.
        prefs->Commit();
    }
    auto prefs = Engine::SqlitePrefs::Open(file);
    SqliteAnalyticsQueue queue(*prefs);
    EXPECT_EQ(prefs->GetInt("Money"), 5) << "the queue shares the file without touching the store's table";
    ASSERT_EQ(queue.Size(), 2u);
    auto events = queue.Peek(10);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event, Sample(7));
    EXPECT_EQ(events[1].event, odd);
    queue.Remove(events[0].id);
    // One event is left, so asking for five must simply empty the queue.
    queue.DropOldest(5);
    EXPECT_EQ(queue.Size(), 0u);
}

TEST_F(SqliteQueueTest, UncommittedTickIsLostWithTheStoresWrites) {
    {
        auto prefs = Engine::SqlitePrefs::Open(file);
        SqliteAnalyticsQueue queue(*prefs);
        // Ends the set-up's transaction, so that the rollback below takes back only the push.
        prefs->Commit();
        // A tick whose commit never happens: the connection closes with the transaction open.
        queue.Push(Sample(1));
        sqlite3_exec(prefs->Connection(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    auto prefs = Engine::SqlitePrefs::Open(file);
    SqliteAnalyticsQueue queue(*prefs);
    EXPECT_EQ(queue.Size(), 0u);
}

TEST_F(SqliteQueueTest, UnreadableRowIsDroppedWithAWarningInsteadOfBlockingTheQueue) {
    auto prefs = Engine::SqlitePrefs::Open(file);
    SqliteAnalyticsQueue queue(*prefs);
    queue.Push(Sample(1));
    // The array is never closed, so the parameters cannot be parsed. The row sits between two good
    // ones, and the second must still be reached.
    sqlite3_exec(prefs->Connection(), "INSERT INTO analytics_queue(name, params) VALUES ('x', '[1,2')",
                 nullptr, nullptr, nullptr);
    queue.Push(Sample(2));
    // Capturing starts here so that only warnings from the peek are counted.
    Engine::LogCapture log;
    auto events = queue.Peek(10);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].event, Sample(2));
    // Three rows went in, so a size of 2 shows that the bad one was deleted and not just passed
    // over.
    EXPECT_EQ(queue.Size(), 2u);
    EXPECT_EQ(log.Warnings().size(), 1u);
}
