#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "backends/file_writer.h"
#include "platform/services/log.h"
#include "platform/services/notifications.h"

namespace stunt::backends {

// Local notifications kept in a JSON file in the data directory, rewritten atomically on every
// change (on a thread of its own: the frame never waits for the disk), so the next run (or a front
// end) finds and shows the due ones.
class LocalNotifications : public platform::Notifications {
  public:
    struct Settings {
        std::filesystem::path data_directory;
        // A plain name inside data_directory; anything else falls back to this default.
        std::string file_name = "notifications.json";
    };

    LocalNotifications(Settings settings, platform::Log& log);

    LocalNotifications(const LocalNotifications&) = delete;
    LocalNotifications& operator=(const LocalNotifications&) = delete;
    ~LocalNotifications() override = default;

    std::uint64_t Schedule(platform::LocalNotification notification) override;
    std::vector<platform::ScheduledNotification> Due(platform::WallTime now) const override;
    bool MarkShown(std::uint64_t id) override;
    // Hands over a write that waited for the one before it, or retries one that failed.
    void EndFrame() override;
    // Until the file holds every change so far (or the write has failed), for tests and tools.
    void WaitForWrites() { writer_.WaitForWrites(); }

    // Everything scheduled and not shown, in the order it was scheduled.
    const std::vector<platform::ScheduledNotification>& Scheduled() const { return scheduled_; }
    std::filesystem::path FilePath() const {
        return settings_.data_directory / settings_.file_name;
    }

  private:
    void Load();
    void Save();

    Settings settings_;
    platform::Log& log_;
    std::vector<platform::ScheduledNotification> scheduled_;
    std::uint64_t next_id_ = 1;
    // False when the file there could not be read: writing would destroy it.
    bool may_write_ = true;
    FileWriter writer_{"Notifications", log_};
};

}  // namespace stunt::backends
