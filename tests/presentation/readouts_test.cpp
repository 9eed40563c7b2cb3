/*
 * Checks the text that two HUD components write into a Text label. ShowTime turns a number of
 * seconds into minutes and seconds, and its result is read without stepping a frame. totalCash
 * shows a value held in DataStorage and is read after a frame, once before and once after the
 * value changes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/data_storage.h"
#include "platform/media/widgets.h"
#include "presentation/show_time.h"
#include "presentation/total_cash.h"
#include "support/engine_fixture.h"

namespace stunt::game {
namespace {

using platform::Text;

struct TimeCase {
    int seconds;
    const char* text;
};

class ShowTimeFormat : public ::testing::TestWithParam<TimeCase> {};

TEST_P(ShowTimeFormat, MinutesAndSecondsTwoDigitsEach) {
    testing::EngineFixture f;
    platform::GameObject& label = f.Create("Time");
    Text& text = label.AddComponent<Text>();
    // TimeInSec is set in the setup callback because the label is compared right after the
    // component is added.
    label.AddComponent<ShowTime>([&](ShowTime& s) { s.TimeInSec = GetParam().seconds; });
    EXPECT_EQ(text.text, GetParam().text);
}

// Minutes don't roll over into hours, so 3600 gives 60:00. Division truncates towards zero and the
// remainder keeps the sign: -125 is -2 minutes and -5 seconds. INT_MAX is 35791394 x 60 + 7, and
// INT_MIN leaves -8.
INSTANTIATE_TEST_SUITE_P(
    HudTime, ShowTimeFormat,
    ::testing::Values(TimeCase{0, "00:00"}, TimeCase{59, "00:59"}, TimeCase{60, "01:00"},
                      TimeCase{125, "02:05"}, TimeCase{3599, "59:59"}, TimeCase{3600, "60:00"},
                      TimeCase{6000, "100:00"}, TimeCase{-5, "00:-05"}, TimeCase{-125, "-02:-05"},
                      TimeCase{INT_MAX, "35791394:07"}, TimeCase{INT_MIN, "-35791394:-08"}));

struct ReadoutCase {
    const char* name;
    bool xp;
    int cash;
    int experience;
    const char* text;
};

class TotalCashReadout : public ::testing::TestWithParam<ReadoutCase> {};

TEST_P(TotalCashReadout, FollowsTheSavedValueOnTheNextFrame) {
    const ReadoutCase& c = GetParam();
    testing::EngineFixture f;
    platform::GameObject& hud = f.Create("Cash");
    Text& text = hud.AddComponent<Text>();
    hud.AddComponent<totalCash>([&](totalCash& t) {
        t.CashText = text;
        t.IsXPs = c.xp;
    });
    f.Step();
    EXPECT_EQ(text.text, c.xp ? "0" : "0$");
    // Both values are stored in each case, so a label that read the wrong one would show up: with
    // 1250 and 7, the cash label has to say 1250$ and the experience label 7.
    DataStorage::Cash(c.cash);
    DataStorage::XP(c.experience);
    f.Step();
    EXPECT_EQ(text.text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    HudCash, TotalCashReadout,
    ::testing::Values(ReadoutCase{"Cash", false, 1250, 7, "1250$"},
                      ReadoutCase{"Experience", true, 1250, 7, "7"},
                      ReadoutCase{"NegativeCash", false, -3, 0, "-3$"},
                      ReadoutCase{"LargestExperience", true, 0, INT_MAX, "2147483647"}),
    [](const ::testing::TestParamInfo<ReadoutCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace stunt::game
