#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/analytics/AnalyticsEvent.h"

namespace Engine::Analytics {

// An event waiting for upload, with the queue's id for it.
struct QueuedEvent {
    std::int64_t id = 0;
    AnalyticsEvent event;
};

// Events kept until an uploader has taken them, oldest first. Main thread only.
class IAnalyticsQueue {
public:
    virtual ~IAnalyticsQueue() = default;

    // Keeps the event; false (with a warning) when it could not be stored.
    virtual bool Push(const AnalyticsEvent& event) = 0;
    // Up to `max` of the oldest events, oldest first.
    virtual std::vector<QueuedEvent> Peek(std::size_t max) = 0;
    // Forgets an event once it has been uploaded.
    virtual void Remove(std::int64_t id) = 0;
    // Forgets the `count` oldest events (when the queue is over its size limit).
    virtual void DropOldest(std::size_t count) = 0;
    virtual std::size_t Size() = 0;
};

}  // namespace Engine::Analytics
