#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/services/wall_time.h"

namespace stunt::platform {

struct NotificationColour {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
};

// One local notification as the game schedules it; icons are names the front end resolves.
struct LocalNotification {
    std::string title;
    std::string text;
    std::string small_icon;
    std::string large_icon;
    NotificationColour colour;
    WallTime fire_time;
};

struct ScheduledNotification {
    std::uint64_t id = 0;
    LocalNotification notification;
};

// The device's local notifications. Scheduled ones outlive the run; whoever shows a due one
// (the next run, a front end) marks it shown so it is not shown twice.
class Notifications {
  public:
    virtual ~Notifications() = default;

    // Returns the new notification's id, or 0 when it was not accepted (the reason is logged).
    virtual std::uint64_t Schedule(LocalNotification notification) = 0;
    // Scheduled, not yet shown, with a fire time at or before now; earliest first.
    virtual std::vector<ScheduledNotification> Due(WallTime now) const = 0;
    // Removes it from the schedule; false for an unknown id.
    virtual bool MarkShown(std::uint64_t id) = 0;
    // Called by the engine at the end of every frame.
    virtual void EndFrame() {}
};

}  // namespace stunt::platform
