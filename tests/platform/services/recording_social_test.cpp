/*
 * Checks when RecordingSocial answers a report and with which result. A report goes in with a
 * callback, its answer travels through the MainThreadQueue, and the fixture gathers the answers in
 * order of arrival. Time passes only when a test ends a frame on the queue, so it can look at the
 * state before and after delivery.
 */
#include "support/recording_social.h"

#include <gtest/gtest.h>

#include <vector>

namespace stunt::platform {
namespace {

using testing::RecordingSocial;
using testing::SocialReport;

struct RecordingSocialTest : ::testing::Test {
    // The order matters, because ending the frame is what makes waiting answers ready for
    // RunReady.
    void NextFrame() {
        queue.EndFrame();
        queue.RunReady();
    }
    // The callback holds a pointer to the fixture, whose answers must still exist when the queue
    // runs it.
    Social::Done Collect() {
        return [this](bool success) { answers.push_back(success); };
    }

    // Declared before social, which is constructed with it and must not outlive it.
    MainThreadQueue queue;
    RecordingSocial social{queue};
    std::vector<bool> answers;
};

TEST_F(RecordingSocialTest, AnswersOnALaterFrameNeverInsideTheCall) {
    social.ReportProgress("cash", 100.0, Collect());
    social.ReportScore(1000, "board", Collect());
    EXPECT_TRUE(answers.empty());
    queue.RunReady();  // nothing was ready at the last end of frame
    EXPECT_TRUE(answers.empty());
    NextFrame();
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));

    ASSERT_EQ(social.Reports().size(), 2u);
    EXPECT_EQ(social.Reports()[0].kind, SocialReport::Kind::Progress);
    EXPECT_EQ(social.Reports()[0].id, "cash");
    EXPECT_EQ(social.Reports()[0].percent, 100.0);
    EXPECT_EQ(social.Reports()[1].kind, SocialReport::Kind::Score);
    EXPECT_EQ(social.Reports()[1].id, "board");
    EXPECT_EQ(social.Reports()[1].score, 1000);
}

TEST_F(RecordingSocialTest, RefusalIsFixedWhenTheReportIsMade) {
    social.SetRefuse(true);
    social.ReportProgress("cash", 100.0, Collect());
    // Switched back before anything is delivered, so the first answer shows the setting at the
    // time of the report.
    social.SetRefuse(false);
    social.ReportProgress("cash", 100.0, Collect());
    NextFrame();
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

TEST_F(RecordingSocialTest, HeldAnswersWaitUntilReleasedThenComeOnTheNextFrame) {
    social.SetHoldAnswers(true);
    social.ReportProgress("cash", 100.0, Collect());
    // A held answer keeps its own result too, which gives true, then false after the release.
    social.SetRefuse(true);
    social.ReportProgress("cash", 100.0, Collect());
    for (int frame = 0; frame < 3; ++frame)
        NextFrame();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(social.HeldAnswers(), 2u);

    // Releasing only hands the answers to the queue; they still need an end of frame.
    social.ReleaseAnswers();
    EXPECT_TRUE(answers.empty());
    NextFrame();
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(social.HeldAnswers(), 0u);
}

TEST_F(RecordingSocialTest, AnswersOutliveTheService) {
    {
        // Destroyed before the frame ends, so the queued answer must not depend on the service
        // object.
        RecordingSocial gone(queue);
        gone.ReportScore(5, "board", Collect());
    }
    NextFrame();
    EXPECT_EQ(answers, (std::vector<bool>{true}));
}

}  // namespace
}  // namespace stunt::platform
