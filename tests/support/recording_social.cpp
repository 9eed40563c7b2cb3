/*
 * Both report calls fill a SocialReport and pass it to Record, which settles the answer, logs the
 * report and then either parks the callback or gives it to Answer. Answer alone posts to the
 * queue, so no callback is run directly from here.
 */
#include "support/recording_social.h"

#include <utility>

namespace stunt::testing {

void RecordingSocial::ReportProgress(std::string_view achievement_id, double percent, Done done) {
    SocialReport report;
    report.kind = SocialReport::Kind::Progress;
    report.id = std::string(achievement_id);
    report.percent = percent;
    Record(std::move(report), std::move(done));
}

void RecordingSocial::ReportScore(std::int64_t score, std::string_view leaderboard_id, Done done) {
    SocialReport report;
    report.kind = SocialReport::Kind::Score;
    report.id = std::string(leaderboard_id);
    report.score = score;
    Record(std::move(report), std::move(done));
}

void RecordingSocial::Record(SocialReport report, Done done) {
    report.accepted = !refuse_;
    // Copied rather than moved, as report.accepted is read again below.
    reports_.push_back(report);
    if (hold_) {
        held_.push_back(HeldAnswer{std::move(done), report.accepted});
    } else {
        Answer(std::move(done), report.accepted);
    }
}

void RecordingSocial::Answer(Done done, bool accepted) {
    if (!done) return;
    // Captures the callback and the verdict but not this, so the task does not depend on the
    // double still existing.
    queue_.Post([done = std::move(done), accepted] { done(accepted); });
}

void RecordingSocial::ReleaseAnswers() {
    std::vector<HeldAnswer> released;
    released.swap(held_);
    for (auto& answer : released)
        Answer(std::move(answer.done), answer.accepted);
}

std::vector<SocialReport> RecordingSocial::TakeReports() {
    std::vector<SocialReport> taken;
    taken.swap(reports_);
    return taken;
}

}  // namespace stunt::testing
