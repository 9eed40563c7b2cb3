#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/analytics.h"

namespace stunt::app {

// Passes every call on to the real analytics service and keeps the event names, so that an
// automation script can read what the game sent.
class AnalyticsTap : public platform::Analytics {
  public:
    // Names beyond this many since the last take are dropped, oldest first.
    static constexpr std::size_t kMaxKept = 10000;

    explicit AnalyticsTap(std::unique_ptr<platform::Analytics> inner) : inner_(std::move(inner)) {}

    void CheckAndFixDependencies(CheckDone on_done) override;
    void SetCollectionEnabled(bool enabled) override;
    void LogEvent(std::string_view name) override;
    void EndFrame() override;

    // Event names since the last call, oldest first.
    std::vector<std::string> TakeEvents();
    platform::Analytics* inner() const { return inner_.get(); }

  private:
    std::unique_ptr<platform::Analytics> inner_;
    std::deque<std::string> events_;
};

}  // namespace stunt::app
