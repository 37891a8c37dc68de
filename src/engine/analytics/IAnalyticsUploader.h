#pragma once

#include "engine/analytics/AnalyticsEvent.h"

namespace Engine::Analytics {

// Sends one event to an analytics service. True once the service has it; false to keep it queued
// and try again later. Called on the main thread.
class IAnalyticsUploader {
public:
    virtual ~IAnalyticsUploader() = default;
    virtual bool Upload(const AnalyticsEvent& event) = 0;
};

}  // namespace Engine::Analytics
