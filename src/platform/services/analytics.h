#pragma once

#include <functional>
#include <string_view>

namespace stunt::platform {

// What the analytics service's check of its own components on the device found.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};

std::string_view DependencyStatusName(DependencyStatus status);

// The analytics service as the game uses it. Events carry a name and no parameters.
class Analytics {
  public:
    using CheckDone = std::function<void(DependencyStatus)>;

    virtual ~Analytics() = default;

    // Starts the dependency check; on_done runs once, on the main thread, on a later frame.
    virtual void CheckAndFixDependencies(CheckDone on_done) = 0;
    virtual void SetCollectionEnabled(bool enabled) = 0;
    // Records one event; returns at once.
    virtual void LogEvent(std::string_view name) = 0;
    // Called by the engine at the end of every frame.
    virtual void EndFrame() {}
};

}  // namespace stunt::platform
