#pragma once

#include <cstddef>
#include <memory>

#include "engine/events/Subject.h"
#include "engine/analytics/AnalyticsEvent.h"
#include "engine/analytics/IAnalyticsQueue.h"
#include "engine/analytics/IAnalyticsUploader.h"

namespace Engine::Analytics {

// Reports a named event with its parameters. The game's analytics code talks to this, never to a
// transport.
class IAnalyticsClient {
public:
    virtual ~IAnalyticsClient() = default;
    virtual void Report(const AnalyticsEvent& event) = 0;
    // Every event as it is reported (the headless runner lists them in its report).
    virtual Engine::Observable<AnalyticsEvent>& OnReported() = 0;
};

// Writes each event to the log and to a durable queue. Nothing leaves the device unless an uploader
// is set; with one, the queue is drained oldest first after each report (and by Flush), stopping at
// the first event the uploader refuses so the order survives.
class AnalyticsClient final : public IAnalyticsClient {
public:
    // Oldest events are dropped beyond this many, so a device that never uploads stays small.
    static constexpr std::size_t kDefaultCapacity = 10000;

    explicit AnalyticsClient(IAnalyticsQueue& queue, std::size_t capacity = kDefaultCapacity);

    void Report(const AnalyticsEvent& event) override;
    Engine::Observable<AnalyticsEvent>& OnReported() override { return onReported_; }

    // Not owned; null turns uploading off (the default).
    void SetUploader(IAnalyticsUploader* uploader) { uploader_ = uploader; }
    // Uploads queued events until the queue is empty or the uploader refuses one; returns how many went.
    std::size_t Flush();

    IAnalyticsQueue& queue() { return *queue_; }

private:
    IAnalyticsQueue* queue_;
    std::size_t capacity_;
    IAnalyticsUploader* uploader_ = nullptr;
    Engine::Subject<AnalyticsEvent> onReported_;
};

}  // namespace Engine::Analytics
