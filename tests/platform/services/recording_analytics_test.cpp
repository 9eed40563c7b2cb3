/*
 * Checks that RecordingAnalytics answers a dependency check through the main-thread queue, with
 * the status that was set when the check was requested.
 */
#include "support/recording_analytics.h"

#include <gtest/gtest.h>

#include <optional>

namespace stunt::platform {
namespace {

using testing::RecordingAnalytics;

TEST(RecordingAnalytics, AnswersTheChosenStatusOnALaterFrame) {
    MainThreadQueue queue;
    RecordingAnalytics analytics(queue);
    analytics.SetDependencyStatus(DependencyStatus::UnavailableUpdating);
    // Empty until the callback runs, so no answer yet differs from every status.
    std::optional<DependencyStatus> answer;
    analytics.CheckAndFixDependencies([&](DependencyStatus status) { answer = status; });
    // A later change does not alter the check already under way.
    analytics.SetDependencyStatus(DependencyStatus::Available);
    queue.RunReady();
    EXPECT_FALSE(answer.has_value());
    // Ending the frame makes the queued answer ready; the RunReady before it finds nothing to
    // deliver.
    queue.EndFrame();
    queue.RunReady();
    EXPECT_EQ(answer, DependencyStatus::UnavailableUpdating);
    EXPECT_EQ(analytics.ChecksRequested(), 1);
}

}  // namespace
}  // namespace stunt::platform
