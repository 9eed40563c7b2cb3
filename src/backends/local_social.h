#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "backends/file_writer.h"
#include "platform/scene/main_thread_queue.h"
#include "platform/services/log.h"
#include "platform/services/social.h"

namespace stunt::backends {

// Achievements and leaderboards of the local player, kept in a JSON file in the data directory
// (written on a thread of its own: the frame never waits for the disk).
// Reports are answered on a later frame through the queue; the screens are state for a front end.
class LocalSocial : public platform::Social {
  public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    using TimePoint = std::chrono::system_clock::time_point;

    struct Settings {
        std::filesystem::path data_directory;
        // A plain name inside data_directory; anything else falls back to this default.
        std::string file_name = "social.json";
        // Without sign-in every report fails and the screens stay closed.
        bool sign_in_at_start = true;
        std::size_t max_id_length = 128;
        // Submitted scores kept per leaderboard, newest last; the best score is kept apart.
        std::size_t max_scores_kept = 100;
    };

    enum class Screen { None, Leaderboard, Achievements };

    struct AchievementEntry {
        std::string id;
        double percent = 0.0;
        bool unlocked = false;
        TimePoint unlocked_at{};
    };
    struct ScoreEntry {
        std::int64_t score = 0;
        TimePoint time{};
    };
    struct LeaderboardEntry {
        std::string id;
        std::int64_t best = 0;
        std::vector<ScoreEntry> scores;
    };

    LocalSocial(Settings settings, platform::MainThreadQueue& queue, platform::Log& log,
                Clock clock = std::chrono::system_clock::now);
    // Saves what the last frames changed.
    ~LocalSocial() override;

    LocalSocial(const LocalSocial&) = delete;
    LocalSocial& operator=(const LocalSocial&) = delete;

    void ReportProgress(std::string_view achievement_id, double percent, Done done) override;
    void ReportScore(std::int64_t score, std::string_view leaderboard_id, Done done) override;
    void ShowLeaderboardUI() override;
    void ShowAchievementsUI() override;
    // The frame's changes reach the file together.
    void EndFrame() override;
    // Until the file holds every change handed over so far (or the write has failed), for tests
    // and tools.
    void WaitForWrites() { writer_.WaitForWrites(); }

    bool SignedIn() const { return signed_in_; }
    Screen ScreenShown() const { return screen_; }
    void CloseScreen() { screen_ = Screen::None; }
    // Snapshots for the screens, ordered by id.
    std::vector<AchievementEntry> Achievements() const;
    std::vector<LeaderboardEntry> Leaderboards() const;
    std::filesystem::path FilePath() const {
        return settings_.data_directory / settings_.file_name;
    }

    // Test controls: refuse every report from now on; sign the player in or out.
    void SetRefuse(bool refuse) { refuse_ = refuse; }
    void SetSignedIn(bool signed_in) { signed_in_ = signed_in; }

  private:
    struct Achievement {
        double percent = 0.0;
        bool unlocked = false;
        TimePoint unlocked_at{};
    };
    struct Leaderboard {
        std::int64_t best = 0;
        std::vector<ScoreEntry> scores;
    };

    // True when a report may go ahead; otherwise the log says why it fails.
    bool Accepts(std::string_view what, std::string_view id);
    void Answer(Done done, bool success);
    void Load();
    void Save();
    std::string CheckId(std::string_view id) const;

    Settings settings_;
    platform::MainThreadQueue& queue_;
    platform::Log& log_;
    Clock clock_;
    bool signed_in_ = false;
    bool refuse_ = false;
    Screen screen_ = Screen::None;
    std::map<std::string, Achievement, std::less<>> achievements_;
    std::map<std::string, Leaderboard, std::less<>> leaderboards_;
    bool dirty_ = false;
    bool may_write_ = true;
    FileWriter writer_{"Social", log_};
};

}  // namespace stunt::backends
