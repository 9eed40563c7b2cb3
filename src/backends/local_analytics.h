#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/scene/main_thread_queue.h"
#include "platform/services/analytics.h"
#include "platform/services/log.h"

namespace stunt::backends {

// Analytics kept on the device: every event becomes one JSON line in the data directory,
// {"event", "time", "session", "seq"}, written once per frame and rotated by size.
class LocalAnalytics : public platform::Analytics {
  public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    struct Settings {
        std::filesystem::path data_directory;
        // A plain name inside data_directory; anything else falls back to this default.
        std::string file_name = "events.jsonl";
        // The live file is rotated before it would grow past this (events.jsonl -> events.1.jsonl).
        std::uintmax_t rotate_bytes = 1u << 20;
        // Older files beyond this many are deleted; 0 keeps none, at most 100.
        int rotated_files_kept = 3;
        platform::DependencyStatus dependency_status = platform::DependencyStatus::Available;
        // The game switches collection on once the dependency check answers.
        bool collection_enabled_at_start = false;
        // Whether events logged while collection is off wait for it to come on, or are dropped.
        bool keep_events_while_disabled = true;
        // Bound on events waiting (collection off, or writes failing); the oldest go first.
        std::size_t max_waiting_events = 10000;
    };

    LocalAnalytics(Settings settings, platform::MainThreadQueue& queue, platform::Log& log,
                   Clock clock = std::chrono::system_clock::now);
    // Writes what collection allowed and has not been written yet.
    ~LocalAnalytics() override;

    LocalAnalytics(const LocalAnalytics&) = delete;
    LocalAnalytics& operator=(const LocalAnalytics&) = delete;

    void CheckAndFixDependencies(CheckDone on_done) override;
    void SetCollectionEnabled(bool enabled) override;
    void LogEvent(std::string_view name) override;
    void EndFrame() override;

    bool CollectionEnabled() const { return collection_enabled_; }
    const std::string& SessionId() const { return session_; }
    std::size_t WaitingEvents() const { return waiting_.size(); }
    std::filesystem::path FilePath() const;
    // Path of rotated file n (1 is the newest).
    std::filesystem::path RotatedPath(int n) const;

  private:
    struct Event {
        std::string name;
        std::chrono::system_clock::time_point time;
        std::uint64_t seq;
    };

    void Write();
    bool WriteChunk(const std::string& chunk);
    bool Rotate();

    Settings settings_;
    platform::MainThreadQueue& queue_;
    platform::Log& log_;
    Clock clock_;
    std::string session_;
    std::uint64_t next_seq_ = 1;
    bool collection_enabled_;
    bool write_failing_ = false;
    std::size_t dropped_ = 0;
    std::deque<Event> waiting_;
};

// "2024-05-01T18:30:05.123+02:00": the local time of t with its offset from UTC.
std::string LocalTimeIso8601(std::chrono::system_clock::time_point t);

}  // namespace stunt::backends
