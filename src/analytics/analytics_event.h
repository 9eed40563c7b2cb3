#pragma once

#include <string_view>

namespace stunt::platform {
class Engine;
}

namespace stunt::game {

// Sends one named event, without parameters, to the analytics service if there is one. Every
// event of the game goes through here, whether or not the service's start-up has finished.
void LogAnalyticsEvent(platform::Engine& engine, std::string_view name);
void LogAnalyticsEvent(std::string_view name);  // through the current engine

}  // namespace stunt::game
