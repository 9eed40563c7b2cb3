/*
 * Checks a level number widget that works at the moment it is enabled. With check set it shows a
 * prefix and the level number; otherwise it shows the number times 100 and reports that as a score
 * to the social service. Choose stores the mode and the level index in DataStorage, which the
 * widget reads, so it has to run before MakeLevelLabel. An accepted report adds the score to the
 * experience, and the answer may come some frames later.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "core/data_storage.h"
#include "core/social_identifiers.h"
#include "platform/media/widgets.h"
#include "presentation/current_level.h"
#include "support/engine_fixture.h"

namespace stunt::game {
namespace {

using platform::Text;
using testing::SocialReport;

// The fields are set in the callback because the widget is enabled as part of being added; the
// text and the report are there on return, without a frame.
CurrentLevel& MakeLevelLabel(testing::EngineFixture& f, bool check, std::string pre = "LEVEL") {
    platform::GameObject& hud = f.Create("LevelNumber");
    Text& text = hud.AddComponent<Text>();
    return hud.AddComponent<CurrentLevel>([&](CurrentLevel& c) {
        c.text = text;
        c.PreString = std::move(pre);
        c.check = check;
    });
}

void Choose(int mode, int current_level) {
    DataStorage::CurrentMode(mode);
    DataStorage::current_level = current_level;
}

// When reported is false, score is not compared.
struct LevelCase {
    const char* name;
    int mode;
    int current_level;
    bool check;
    std::string text;
    bool reported;
    std::int64_t score;
};

class CurrentLevelNumber : public ::testing::TestWithParam<LevelCase> {};

TEST_P(CurrentLevelNumber, ShowsTheNumberOfTheModeAndReportsOnlyInScoreMode) {
    const LevelCase& c = GetParam();
    testing::EngineFixture f;
    Choose(c.mode, c.current_level);
    CurrentLevel& level = MakeLevelLabel(f, c.check);
    EXPECT_EQ(level.text->text, c.text);
    const auto& reports = f.social().Reports();
    // Stops the test on a wrong count, because reports[0] below must exist.
    ASSERT_EQ(reports.size(), c.reported ? 1u : 0u);
    if (c.reported) {
        EXPECT_EQ(reports[0].kind, SocialReport::Kind::Score);
        EXPECT_EQ(reports[0].score, c.score);
    }
}

// Mode 0 subtracts 9 from the index, so 12 is level 3 and scores 300; other modes add 1. The
// extreme rows need 64-bit arithmetic: INT_MAX + 1 is 2147483648, times 100 is 214748364800, and
// INT_MIN - 9 is -2147483657.
INSTANTIATE_TEST_SUITE_P(
    HudLevel, CurrentLevelNumber,
    ::testing::Values(LevelCase{"StuntScore", 0, 12, false, "300", true, 300},
                      LevelCase{"StuntLabel", 0, 12, true, "LEVEL 3", false, 0},
                      LevelCase{"StuntFirst", 0, 10, false, "100", true, 100},
                      LevelCase{"StuntLast", 0, 29, true, "LEVEL 20", false, 0},
                      LevelCase{"SecondModeFirst", 1, 0, false, "100", true, 100},
                      LevelCase{"SecondModeLabel", 1, 0, true, "LEVEL 1", false, 0},
                      LevelCase{"SecondModeLast", 1, 9, true, "LEVEL 10", false, 0},
                      // Any mode other than 0 counts from index + 1.
                      LevelCase{"OtherMode", 2, 4, false, "500", true, 500},
                      // Out-of-range indices give numbers that fit, never an overflow.
                      LevelCase{"LargestIndex", 1, INT_MAX, false, "214748364800", true,
                                214748364800},
                      LevelCase{"SmallestIndex", 0, INT_MIN, true, "LEVEL -2147483657", false, 0}),
    [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

TEST(HudLevel, ExperienceGrowsOnlyAfterAnAcceptedReport) {
    testing::EngineFixture f;
    Choose(0, 12);
    DataStorage::XP(50);
    // Has to be set before the widget is made, since the report goes out as soon as it is enabled.
    f.social().SetHoldAnswers(true);
    MakeLevelLabel(f, false);
    f.Step(3);
    EXPECT_EQ(DataStorage::XP(), 50);  // not before the answer
    f.social().ReleaseAnswers();
    f.Step(2);
    // Index 12 in mode 0 scores 300, added to the 50 already there.
    EXPECT_EQ(DataStorage::XP(), 350);
    EXPECT_TRUE(f.engine().log().Contains("SuccessScoreLeaderBoard"));
}

TEST(HudLevel, RefusedReportChangesNothing) {
    testing::EngineFixture f;
    Choose(1, 3);
    DataStorage::XP(50);
    f.social().SetRefuse(true);
    MakeLevelLabel(f, false);
    f.Step(3);
    // The report was sent, so the unchanged experience comes from the refusal and not from a
    // missing call.
    EXPECT_EQ(f.social().Reports().size(), 1u);
    EXPECT_EQ(DataStorage::XP(), 50);
    EXPECT_FALSE(f.engine().log().Contains("SuccessScoreLeaderBoard"));
}

TEST(HudLevel, EveryEnablingReportsAgainAndAddsAgain) {
    testing::EngineFixture f;
    Choose(1, 2);
    CurrentLevel& level = MakeLevelLabel(f, false);
    f.Step(2);
    level.gameObject().SetActive(false);
    // Enabling again sends a second report for the same level. There is no check for duplicates,
    // so 300 is added twice.
    level.gameObject().SetActive(true);
    f.Step(2);
    EXPECT_EQ(f.social().Reports().size(), 2u);
    EXPECT_EQ(DataStorage::XP(), 600);
}

TEST(HudLevel, AnswerAfterTheWidgetIsGoneStillCounts) {
    testing::EngineFixture f;
    Choose(1, 0);
    f.social().SetHoldAnswers(true);
    CurrentLevel& level = MakeLevelLabel(f, false);
    // The widget is gone before its answer arrives, so the code that handles the answer must not
    // depend on it.
    f.engine().Destroy(level.gameObject());
    f.Step();
    f.social().ReleaseAnswers();
    f.Step(2);
    EXPECT_EQ(DataStorage::XP(), 100);
}

TEST(HudLevel, ExperienceStopsAtTheIntLimit) {
    testing::EngineFixture f;
    Choose(1, 1);
    // The score is 200 but only 100 fits below the limit, so the sum is held at INT_MAX instead of
    // wrapping to a negative number.
    DataStorage::XP(INT_MAX - 100);
    MakeLevelLabel(f, false);
    f.Step(2);
    EXPECT_EQ(DataStorage::XP(), INT_MAX);
}

TEST(HudLevel, LeaderboardIsTheLevelSettingOrTheGameBoard) {
    testing::EngineFixture f;
    DataStorage::CurrentMode(1);
    MakeLevelLabel(f, false);
    // The setting is looked up per report: the first widget, made without it, used the game's own
    // board, and the next one uses this id.
    f.engine().settings().Set(std::string(CurrentLevel::kLeaderboardKey), "board_levels");
    MakeLevelLabel(f, false);
    const auto& reports = f.social().Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].id, SocialIdentifiers::Leaderboard());
    EXPECT_EQ(reports[1].id, "board_levels");
}

TEST(HudLevel, WithoutSocialServiceOnlyTheNumberShows) {
    testing::EngineFixture f;
    // Must come before the widget is made. Without a service nothing can be accepted, so the text
    // still shows 500 but no experience is added.
    f.engine().SetSocial(nullptr);
    Choose(1, 4);
    CurrentLevel& level = MakeLevelLabel(f, false);
    f.Step(2);
    EXPECT_EQ(level.text->text, "500");
    EXPECT_EQ(DataStorage::XP(), 0);
}

}  // namespace
}  // namespace stunt::game
