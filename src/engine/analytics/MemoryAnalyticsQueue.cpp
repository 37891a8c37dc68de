/*
 * Keeps events in a deque, with ids counting up from 1 and the oldest at the front. Peek returns
 * copies, so an event stays queued until Remove or DropOldest erases it.
 */
#include "engine/analytics/MemoryAnalyticsQueue.h"

#include <algorithm>

namespace Engine::Analytics {

bool MemoryAnalyticsQueue::Push(const AnalyticsEvent& event) {
    events_.push_back(QueuedEvent{nextId_++, event});
    return true;
}

std::vector<QueuedEvent> MemoryAnalyticsQueue::Peek(std::size_t max) {
    const std::size_t n = std::min(max, events_.size());
    return {events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(n)};
}

// An id that is not queued is ignored.
void MemoryAnalyticsQueue::Remove(std::int64_t id) {
    auto it = std::find_if(events_.begin(), events_.end(), [id](const QueuedEvent& e) { return e.id == id; });
    if (it != events_.end()) events_.erase(it);
}

void MemoryAnalyticsQueue::DropOldest(std::size_t count) {
    events_.erase(events_.begin(),
                  events_.begin() + static_cast<std::ptrdiff_t>(std::min(count, events_.size())));
}

}  // namespace Engine::Analytics
