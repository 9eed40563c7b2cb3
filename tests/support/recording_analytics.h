#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/main_thread_queue.h"
#include "platform/services/analytics.h"

namespace stunt::testing {

// Analytics for tests: remembers every event name in order and answers the dependency check with
// a status the test chose, through the queue like the real service.
class RecordingAnalytics : public platform::Analytics {
  public:
    explicit RecordingAnalytics(platform::MainThreadQueue& queue) : queue_(queue) {}

    void CheckAndFixDependencies(CheckDone on_done) override;
    void SetCollectionEnabled(bool enabled) override;
    void LogEvent(std::string_view name) override;

    // The status later checks answer with (already requested checks keep theirs).
    void SetDependencyStatus(platform::DependencyStatus status) { status_ = status; }
    bool CollectionEnabled() const { return collection_enabled_; }
    int ChecksRequested() const { return checks_requested_; }

    const std::vector<std::string>& Events() const { return events_; }
    // Events logged since the last call, oldest first.
    std::vector<std::string> TakeEvents();

  private:
    platform::MainThreadQueue& queue_;
    platform::DependencyStatus status_ = platform::DependencyStatus::Available;
    bool collection_enabled_ = false;
    int checks_requested_ = 0;
    std::vector<std::string> events_;
};

}  // namespace stunt::testing
