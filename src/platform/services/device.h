#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/services/wall_time.h"

namespace stunt::platform {

enum class NetworkReachability { NotReachable, ViaCarrierData, ViaLocalArea };

// A local calendar date and time of day.
struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4;  // 0 Sunday
};

// Facts about the device the game runs on. Real values by default; tests and the automation
// interface override them.
class Device {
  public:
    Device();

    int systemMemoryMB() const { return system_memory_mb_; }
    void SetSystemMemoryMB(int mb) { system_memory_mb_ = mb; }
    const std::string& applicationIdentifier() const { return application_identifier_; }
    void SetApplicationIdentifier(std::string id) { application_identifier_ = std::move(id); }
    NetworkReachability reachability() const { return reachability_; }
    void SetReachability(NetworkReachability r) { reachability_ = r; }

    // The wall clock: the system's, shifted by an offset, or pinned to a fixed moment.
    WallTime Now() const;
    LocalDateTime LocalNow() const;
    static WallTime SystemNow();
    static LocalDateTime ToLocal(WallTime when);
    void PinClock(WallTime when) { pinned_ = when; }
    void UnpinClock() { pinned_.reset(); }
    void SetClockOffset(std::chrono::seconds offset) { offset_ = offset; }

  private:
    int system_memory_mb_ = 4096;
    std::string application_identifier_ = "com.studio.stuntdriver";
    NetworkReachability reachability_ = NetworkReachability::ViaLocalArea;
    std::optional<WallTime> pinned_;
    std::chrono::seconds offset_{0};
};

}  // namespace stunt::platform
