#pragma once

#include <deque>

#include "engine/analytics/IAnalyticsQueue.h"

namespace Engine::Analytics {

// A queue that lives as long as the object: for tests and runs that must leave nothing behind.
class MemoryAnalyticsQueue final : public IAnalyticsQueue {
public:
    bool Push(const AnalyticsEvent& event) override;
    std::vector<QueuedEvent> Peek(std::size_t max) override;
    void Remove(std::int64_t id) override;
    void DropOldest(std::size_t count) override;
    std::size_t Size() override { return events_.size(); }

private:
    std::deque<QueuedEvent> events_;
    std::int64_t nextId_ = 1;
};

}  // namespace Engine::Analytics
