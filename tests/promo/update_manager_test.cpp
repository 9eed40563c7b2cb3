/*
 * Runs the day check once per table row, each with a fresh engine. The clock and stored values go
 * in first, as an earlier run would have left them; then one call is judged by the events fired,
 * the date shown and the values left in the store.
 */
#include "promo/update_manager.h"

#include <climits>
#include <optional>

#include "promo_fixture.h"

namespace stunt::game {
namespace {

using promo_testing::PromoFixture;

struct DayCase {
    const char* what;
    int month;
    int day;
    std::optional<int> stored_day;  // nothing: the first check (no keys at all)
    // Written only together with a stored day; without one the row ignores it.
    int stored_counter;
    bool refresh;
    int day_after;
    int counter_after;
};

class WeeklyRefresh : public ::testing::TestWithParam<DayCase> {};

TEST_P(WeeklyRefresh, FollowsTheDayOfTheMonth) {
    const DayCase& c = GetParam();
    // Declared before the fixture so that it outlives the engine holding a listener that refers to
    // it.
    int fired = 0;
    PromoFixture promo;
    promo.SetToday(c.month, c.day);
    if (c.stored_day) {
        promo.prefs().SetInt("weeklyUpdate", *c.stored_day);
        promo.prefs().SetInt("DailyCounter", c.stored_counter);
    }
    UpdateManager& updates = promo.f.Create("Updates").AddComponent<UpdateManager>();
    updates.redownload.AddListener([&] { ++fired; });

    updates.CheckForDayUpdate();

    EXPECT_EQ(updates.date, c.day);
    EXPECT_EQ(updates.month, c.month);
    EXPECT_EQ(fired, c.refresh ? 1 : 0);
    // The default of -1 tells a missing key from a stored 0, which the reset rows expect.
    EXPECT_EQ(promo.prefs().GetInt("weeklyUpdate", -1), c.day_after);
    EXPECT_EQ(promo.prefs().GetInt("DailyCounter", -1), c.counter_after);
}

// A refresh needs a gap of seven days: 3 to 10 fires, 3 to 9 does not. A stored day at or past the
// end of the current month counts as 0, so 31 in January waits on the 5th and fires on the 7th.
// The counter moves only on a refresh, modulo 7: 6 becomes 0, and INT_MAX, which leaves 1, becomes
// 2.
INSTANTIATE_TEST_SUITE_P(
    Days, WeeklyRefresh,
    ::testing::Values(
        DayCase{"first check records the day only", 3, 12, std::nullopt, 0, false, 12, 0},
        DayCase{"seven days on refreshes", 3, 10, 3, 0, true, 10, 1},
        DayCase{"six days on waits", 3, 9, 3, 0, false, 3, 0},
        DayCase{"same day waits", 3, 12, 12, 4, false, 12, 4},
        DayCase{"31st reset in a 31-day month, 5th too soon", 1, 5, 31, 0, false, 0, 0},
        DayCase{"31st reset in a 31-day month, 7th refreshes", 1, 7, 31, 0, true, 7, 1},
        DayCase{"30th in a 31-day month is no month end", 3, 5, 30, 0, false, 30, 0},
        DayCase{"30th in a 30-day month resets", 4, 5, 30, 0, false, 0, 0},
        DayCase{"28th in February resets", 2, 3, 28, 0, false, 0, 0},
        DayCase{"29th in February resets and refreshes", 2, 8, 29, 0, true, 8, 1},
        DayCase{"counter wraps at seven", 3, 20, 3, 6, true, 20, 0},
        // Values from a damaged store must not overflow anything.
        DayCase{"extreme stored values", 3, 10, INT_MIN, INT_MAX, true, 10, 2},
        DayCase{"stored day far ahead", 3, 10, INT_MAX, 0, false, INT_MAX, 0}),
    [](const ::testing::TestParamInfo<DayCase>& info) {
        // googletest accepts only letters, digits and underscores, so "six days on waits" becomes
        // "six_days_on_waits"; the results must stay unique.
        std::string name = info.param.what;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

}  // namespace
}  // namespace stunt::game
