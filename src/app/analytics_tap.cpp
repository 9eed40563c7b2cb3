/*
 * Notes each event name before handing it on, so names are kept even without an inner service,
 * when the other calls do nothing.
 */
#include "app/analytics_tap.h"

#include <utility>

namespace stunt::app {

void AnalyticsTap::CheckAndFixDependencies(CheckDone on_done) {
    if (inner_) inner_->CheckAndFixDependencies(std::move(on_done));
}

void AnalyticsTap::SetCollectionEnabled(bool enabled) {
    if (inner_) inner_->SetCollectionEnabled(enabled);
}

void AnalyticsTap::LogEvent(std::string_view name) {
    // Making room first holds the deque at kMaxKept: the 10001st name pushes out the first.
    if (events_.size() >= kMaxKept) events_.pop_front();
    events_.emplace_back(name);
    if (inner_) inner_->LogEvent(name);
}

void AnalyticsTap::EndFrame() {
    if (inner_) inner_->EndFrame();
}

std::vector<std::string> AnalyticsTap::TakeEvents() {
    std::vector<std::string> taken(events_.begin(), events_.end());
    events_.clear();
    return taken;
}

}  // namespace stunt::app
