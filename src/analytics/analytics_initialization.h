#pragma once

#include "platform/scene/component.h"
#include "platform/services/analytics.h"

namespace stunt::game {

// Once per scene start: has the analytics service check its components on the device, then
// switches data collection on.
class AnalyticsInitialization : public platform::Component {
  public:
    platform::DependencyStatus dependencyStatus = platform::DependencyStatus::UnavailableOther;

    void Start() override;
    void InitializeAnalytics();

  private:
    void OnChecked(platform::DependencyStatus status);
};

}  // namespace stunt::game
