/*
 * Both overloads lead to a single LogEvent call. Without a current engine or an analytics service
 * the event is dropped silently.
 */
#include "analytics/analytics_event.h"

#include "platform/scene/engine.h"

namespace stunt::game {

void LogAnalyticsEvent(platform::Engine& engine, std::string_view name) {
    if (platform::Analytics* analytics = engine.analytics()) analytics->LogEvent(name);
}

void LogAnalyticsEvent(std::string_view name) {
    if (platform::Engine* engine = platform::Engine::CurrentOrNull()) {
        LogAnalyticsEvent(*engine, name);
    }
}

}  // namespace stunt::game
