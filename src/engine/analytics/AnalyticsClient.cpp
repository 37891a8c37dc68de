/*
 * Logs and queues each event, trims the queue to capacity, tells subscribers and then, if an
 * uploader is set, drains the queue in batches.
 */
#include "engine/analytics/AnalyticsClient.h"

#include "engine/core/Log.h"

namespace Engine::Analytics {
namespace {
constexpr std::size_t kUploadBatch = 32;
}

AnalyticsClient::AnalyticsClient(IAnalyticsQueue& queue, std::size_t capacity)
    : queue_(&queue), capacity_(capacity < 1 ? 1 : capacity) {}

void AnalyticsClient::Report(const AnalyticsEvent& event) {
    Engine::Log::Info("Analytics: " + Describe(event));
    if (queue_->Push(event)) {
        const std::size_t size = queue_->Size();
        if (size > capacity_) queue_->DropOldest(size - capacity_);
    }
    onReported_.OnNext(event);
    if (uploader_) Flush();
}

std::size_t AnalyticsClient::Flush() {
    if (!uploader_) return 0;
    std::size_t sent = 0;
    for (;;) {
        std::vector<QueuedEvent> batch = queue_->Peek(kUploadBatch);
        if (batch.empty()) return sent;
        for (const QueuedEvent& e : batch) {
            if (!uploader_->Upload(e.event)) return sent;
            // Removed only once uploaded, so a refused event stays at the head for the next Flush
            // and nothing overtakes it.
            queue_->Remove(e.id);
            ++sent;
        }
    }
}

}  // namespace Engine::Analytics
