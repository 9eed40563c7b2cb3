#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/main_thread_queue.h"
#include "platform/services/social.h"

namespace stunt::testing {

struct SocialReport {
    enum class Kind { Progress, Score };

    Kind kind = Kind::Progress;
    std::string id;
    double percent = 0.0;    // Progress reports
    std::int64_t score = 0;  // Score reports
    bool accepted = false;   // the answer this report gets (or will get, while held)
};

// Social service for tests: records every report and answers each through the queue on a later
// frame, accepting unless told to refuse. Answers can be held back so a test can look at the game
// while a report is outstanding.
class RecordingSocial : public platform::Social {
  public:
    explicit RecordingSocial(platform::MainThreadQueue& queue) : queue_(queue) {}

    void ReportProgress(std::string_view achievement_id, double percent, Done done) override;
    void ReportScore(std::int64_t score, std::string_view leaderboard_id, Done done) override;
    void ShowLeaderboardUI() override { ++leaderboard_openings_; }
    void ShowAchievementsUI() override { ++achievements_openings_; }

    // Reports made from now on are refused (the answer is fixed when the report is made).
    void SetRefuse(bool refuse) { refuse_ = refuse; }
    // While holding, answers wait until ReleaseAnswers instead of going to the queue.
    void SetHoldAnswers(bool hold) { hold_ = hold; }
    // Posts every held answer, oldest first; they run on a later frame as usual.
    void ReleaseAnswers();
    std::size_t HeldAnswers() const { return held_.size(); }

    const std::vector<SocialReport>& Reports() const { return reports_; }
    std::vector<SocialReport> TakeReports();
    int LeaderboardOpenings() const { return leaderboard_openings_; }
    int AchievementsOpenings() const { return achievements_openings_; }

  private:
    struct HeldAnswer {
        Done done;
        bool accepted;
    };

    void Record(SocialReport report, Done done);
    void Answer(Done done, bool accepted);

    platform::MainThreadQueue& queue_;
    bool refuse_ = false;
    bool hold_ = false;
    std::vector<HeldAnswer> held_;
    std::vector<SocialReport> reports_;
    int leaderboard_openings_ = 0;
    int achievements_openings_ = 0;
};

}  // namespace stunt::testing
