#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace stunt::platform {

// The platform's social service: achievements and leaderboards. Completion callbacks run on the
// main thread on a later frame, never inside the call that reported.
class Social {
  public:
    using Done = std::function<void(bool success)>;

    virtual ~Social() = default;

    virtual void ReportProgress(std::string_view achievement_id, double percent, Done done) = 0;
    virtual void ReportScore(std::int64_t score, std::string_view leaderboard_id, Done done) = 0;
    virtual void ShowLeaderboardUI() = 0;
    virtual void ShowAchievementsUI() = 0;
    // Called by the engine at the end of every frame.
    virtual void EndFrame() {}
};

}  // namespace stunt::platform
