/*
 * Start asks the analytics service to check its dependencies, and the answer comes back through
 * OnChecked, which enables collection only when the status is Available. Any other status is
 * logged as an error.
 */
#include "analytics/analytics_initialization.h"

#include <string>

#include "platform/scene/engine.h"

namespace stunt::game {

void AnalyticsInitialization::Start() {
    platform::Analytics* analytics = engine().analytics();
    if (!analytics) {
        engine().log().Info("No analytics service: events are not collected");
        return;
    }
    // The callback holds a reference rather than a bare this, so an answer that comes after the
    // component is gone is ignored.
    platform::Ref<AnalyticsInitialization> self(this);
    analytics->CheckAndFixDependencies([self](platform::DependencyStatus status) {
        if (self) self->OnChecked(status);
    });
}

void AnalyticsInitialization::OnChecked(platform::DependencyStatus status) {
    // Stored before the branch, so dependencyStatus also shows the reason for a failed check.
    dependencyStatus = status;
    if (status == platform::DependencyStatus::Available) {
        InitializeAnalytics();
        return;
    }
    engine().log().Error("Could not resolve all analytics dependencies: " +
                         std::string(platform::DependencyStatusName(status)));
}

void AnalyticsInitialization::InitializeAnalytics() {
    engine().log().Info("Enabling data collection.");
    // Looked up again because the pointer from Start is not kept.
    if (platform::Analytics* analytics = engine().analytics())
        analytics->SetCollectionEnabled(true);
    engine().log().Info("Set user properties.");
}

}  // namespace stunt::game
