#include "support/recording_analytics.h"

#include <utility>

namespace stunt::testing {

void RecordingAnalytics::CheckAndFixDependencies(CheckDone on_done) {
    ++checks_requested_;
    if (!on_done) return;
    // The task owns what it needs, so a double destroyed before the queue runs is harmless.
    queue_.Post([status = status_, on_done = std::move(on_done)] { on_done(status); });
}

void RecordingAnalytics::SetCollectionEnabled(bool enabled) {
    collection_enabled_ = enabled;
}

void RecordingAnalytics::LogEvent(std::string_view name) {
    events_.emplace_back(name);
}

std::vector<std::string> RecordingAnalytics::TakeEvents() {
    std::vector<std::string> taken;
    taken.swap(events_);
    return taken;
}

}  // namespace stunt::testing
