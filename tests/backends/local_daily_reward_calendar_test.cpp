/*
 * Plays through the daily reward calendar with a date the tests set by hand and a preference store
 * in memory. ClaimOn() moves the date and claims; the calendar works out the reward day from the
 * stored record and calls the claim handler, which records the reward and answers whether it could
 * be given. The tests check the returned day, the stored keys, the window reports and the log.
 * Most build up a history claim by claim, so the order of their steps matters. The last test
 * covers reading the reward list from settings.
 */
#include "backends/local_daily_reward_calendar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/services/memory_preference_store.h"

namespace stunt::backends {
namespace {

using Calendar = LocalDailyRewardCalendar;

// Nothing is checked here, so tests can also build impossible dates such as February 30. The hour
// defaults to noon, away from either midnight.
platform::LocalDateTime Date(int year, int month, int day, int hour = 12) {
    platform::LocalDateTime d;
    d.year = year;
    d.month = month;
    d.day = day;
    d.hour = hour;
    return d;
}

// The calendar's callbacks reach into this object, so calendar is declared last: it is destroyed
// first, while the store, date and lists still exist.
struct DailyRewardCalendarTest : ::testing::Test {
    DailyRewardCalendarTest() {
        log.SetSink({});
        calendar = Make();
    }
    std::unique_ptr<Calendar> Make() {
        std::vector<platform::DailyRewardEntry> rewards;
        // Day n pays n * 100, so an amount alone shows which entry was used: 300 can only be day
        // 3.
        for (int day = 1; day <= Calendar::kDays; ++day)
            rewards.push_back({day * 100, "r"});
        // The store lambda spells out its reference return type; a deduced one would return a
        // copy, and claims would be written to that copy.
        auto made = std::make_unique<Calendar>(
            std::move(rewards), [this]() -> platform::PreferenceStore& { return store; },
            [this] { return now; }, log);
        // The claim is recorded before give is returned, so claims also grows when the reward is
        // turned down.
        made->SetClaimHandler([this](int day, int amount) {
            claims.emplace_back(day, amount);
            return give;
        });
        made->SetWindowHandler([this](bool active) { windows.push_back(active); });
        return made;
    }
    // The day the claim gave, or 0 when it was refused.
    int ClaimOn(const platform::LocalDateTime& date) {
        now = date;
        // A successful claim must reach the handler exactly once; the count taken before shows a
        // missing or a doubled call.
        const std::size_t before = claims.size();
        if (!calendar->Claim()) return 0;
        EXPECT_EQ(claims.size(), before + 1);
        return claims.back().first;
    }

    platform::Log log;
    platform::MemoryPreferenceStore store;
    platform::LocalDateTime now = Date(2026, 12, 23);
    std::vector<std::pair<int, int>> claims;
    std::vector<bool> windows;
    bool give = true;
    std::unique_ptr<Calendar> calendar;
};

TEST_F(DailyRewardCalendarTest,
       ConsecutiveDaysAdvanceAcrossMonthAndYearEndsAndMissedDaysStartOver) {
    struct Case {
        const char* what = nullptr;
        platform::LocalDateTime date;
        int expected_day = 0;  // 0: refused
    };
    // One calendar runs through the whole table, so each row depends on the rows above it. Dates
    // count, not elapsed hours: 23:00 on December 30 to 00:00 on December 31 is one hour and still
    // advances to day 2. After January 1 the next claim is on January 3, so January 2 was missed
    // and the list restarts at 1.
    const Case cases[] = {
        {"first claim ever", Date(2026, 12, 30, 23), 1},
        {"same day, later", Date(2026, 12, 30, 23), 0},
        {"next day just after midnight", Date(2026, 12, 31, 0), 2},
        {"across the year end", Date(2027, 1, 1, 9), 3},
        {"second claim the same day", Date(2027, 1, 1, 22), 0},
        {"missed a day", Date(2027, 1, 3), 1},
        {"January 31", Date(2027, 1, 4), 2},
        {"skipping to the month end", Date(2027, 1, 31), 1},
        {"across a 31-day month end", Date(2027, 2, 1), 2},
        {"February 28 is missed", Date(2027, 3, 1), 1},
        {"leap-year February", Date(2028, 2, 28), 1},
        {"February 29", Date(2028, 2, 29), 2},
        {"March 1 after a leap day", Date(2028, 3, 1), 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClaimOn(c.date), c.expected_day) << c.what;
    }
    EXPECT_EQ(claims.front(), std::make_pair(1, 100));
}

TEST_F(DailyRewardCalendarTest, TheEighthDayWrapsToTheFirstAndAmountsFollowTheList) {
    for (int day = 1; day <= 8; ++day) {
        EXPECT_EQ(ClaimOn(Date(2027, 3, day)), day);
        EXPECT_EQ(claims.back().second, day * 100);
    }
    // After day 8 the next day is already reported as 1, before any claim is made on it.
    EXPECT_EQ(calendar->NextDay(), 1);
    EXPECT_EQ(ClaimOn(Date(2027, 3, 9)), 1);
    EXPECT_EQ(ClaimOn(Date(2027, 3, 10)), 2);
}

TEST_F(DailyRewardCalendarTest, ClockSetBackGivesNoSecondClaimAndKeepsTheList) {
    ASSERT_EQ(ClaimOn(Date(2027, 5, 10)), 1);
    ASSERT_EQ(ClaimOn(Date(2027, 5, 11)), 2);
    ASSERT_EQ(ClaimOn(Date(2027, 5, 12)), 3);
    // Back one day, back to the start of the clock, back by a year: nothing due.
    for (auto back : {Date(2027, 5, 11), Date(1970, 1, 1), Date(2026, 5, 13)}) {
        // Set here because ClaimDue() is asked before ClaimOn() would move the date.
        now = back;
        EXPECT_FALSE(calendar->ClaimDue());
        EXPECT_EQ(ClaimOn(back), 0);
        // The refusals leave the record alone: day 3 was claimed last, so 4 stays next, and the
        // claim on May 13 below picks it up.
        EXPECT_EQ(calendar->NextDay(), 4);
    }
    EXPECT_EQ(ClaimOn(Date(2027, 5, 12)), 0) << "the day already claimed";
    EXPECT_EQ(ClaimOn(Date(2027, 5, 13)), 4) << "the list goes on";
    EXPECT_EQ(store.GetInt(Calendar::kLastRewardDayKey), 4);
}

TEST_F(DailyRewardCalendarTest, TheRecordLivesInTheStoreUnderItsOwnKeys) {
    ASSERT_EQ(ClaimOn(Date(2027, 1, 1)), 1);
    ASSERT_EQ(ClaimOn(Date(2027, 1, 2)), 2);
    // 2027-01-02 is day 20820 since 1970-01-01.
    EXPECT_EQ(store.GetInt(Calendar::kLastClaimDayKey), 20820);
    EXPECT_EQ(store.GetInt(Calendar::kLastRewardDayKey), 2);
    // Exactly two values make up the record; a third key would be noticed here.
    EXPECT_EQ(store.Values().size(), 2u);

    // The new calendar shares nothing with the old one but the store, so the refusal and the day 3
    // that follow must come from the stored record.
    calendar = Make();  // the next run of the app
    EXPECT_EQ(ClaimOn(Date(2027, 1, 2)), 0);
    EXPECT_EQ(ClaimOn(Date(2027, 1, 3)), 3);
}

TEST_F(DailyRewardCalendarTest, AStoredRewardDayOffTheListStartsOverButKeepsTheDailyLimit) {
    // One below the list, one above it, a negative number and the largest int. The stored claim
    // day is valid, so a second claim on June 1 is still refused, and June 2 starts at 1.
    for (int bad : {0, 9, -5, 2147483647}) {
        store.SetInt(Calendar::kLastClaimDayKey, *Calendar::DayNumber(Date(2027, 6, 1)));
        store.SetInt(Calendar::kLastRewardDayKey, bad);
        EXPECT_EQ(ClaimOn(Date(2027, 6, 1)), 0) << bad;
        log.Clear();
        now = Date(2027, 6, 2);
        calendar->ShowAtStartup();
        EXPECT_TRUE(
            log.Contains("Daily reward: the stored reward day is not on the list; starting over"));
        EXPECT_EQ(ClaimOn(Date(2027, 6, 2)), 1) << bad;
    }
}

// A stored claim day must be a date from 0001-01-01 to 9999-12-31; one past either end would hold
// every claim back (or look long missed) and starts over instead.
TEST_F(DailyRewardCalendarTest, AStoredClaimDayOutsideTheCalendarStartsOver) {
    // Dereferencing is fine for these two dates, since both ends of the range are valid; a date
    // outside it gives an empty optional.
    const std::int32_t first = *Calendar::DayNumber(Date(1, 1, 1));
    const std::int32_t last = *Calendar::DayNumber(Date(9999, 12, 31));
    EXPECT_EQ(first, -719162);
    EXPECT_EQ(last, 2932896);
    struct Case {
        std::int32_t stored = 0;
        platform::LocalDateTime today;
        bool due = false;
        int next_day = 0;
        bool said = false;
    };
    // The stored reward day is 2 throughout, so next_day is 3 when the record is accepted and 1
    // when it is dropped. For example, last - 1 seen on the last date is simply yesterday and
    // continues, while last + 1 starts over with a message. The smallest int is written as a
    // subtraction because 2147483648 does not fit an int.
    for (const Case& c : {
             Case{last, Date(9999, 12, 31), false, 3, false},  // claimed today
             Case{last - 1, Date(9999, 12, 31), true, 3, false},
             Case{first, Date(1, 1, 2), true, 3, false},
             Case{last + 1, Date(9999, 12, 31), true, 1, true},
             Case{first - 1, Date(1, 1, 1), true, 1, true},
             Case{2147483647, Date(2027, 6, 1), true, 1, true},
             Case{-2147483647 - 1, Date(2027, 6, 1), true, 1, true},
         }) {
        SCOPED_TRACE(c.stored);
        store.SetInt(Calendar::kLastClaimDayKey, c.stored);
        store.SetInt(Calendar::kLastRewardDayKey, 2);
        now = c.today;
        log.Clear();
        calendar->ShowAtStartup();
        EXPECT_EQ(calendar->ClaimDue(), c.due);
        EXPECT_EQ(calendar->NextDay(), c.next_day);
        EXPECT_EQ(log.Contains("Daily reward: the stored claim day is not a date from "
                               "0001-01-01 to 9999-12-31; starting over"),
                  c.said);
    }
    for (auto outside : {Date(0, 12, 31), Date(10000, 1, 1)})
        EXPECT_FALSE(Calendar::DayNumber(outside).has_value());
}

TEST_F(DailyRewardCalendarTest, ARewardThatCouldNotBeGivenIsTakenBack) {
    give = false;
    EXPECT_EQ(ClaimOn(Date(2027, 2, 1)), 0);
    // With no earlier claim to go back to, the keys must be absent, not left at zero.
    EXPECT_FALSE(store.HasKey(Calendar::kLastClaimDayKey));
    EXPECT_FALSE(store.HasKey(Calendar::kLastRewardDayKey));
    give = true;
    ASSERT_EQ(ClaimOn(Date(2027, 2, 1)), 1);
    give = false;
    EXPECT_EQ(ClaimOn(Date(2027, 2, 2)), 0);
    EXPECT_TRUE(calendar->ClaimDue());
    // Here there is an earlier record, so undoing the claim restores reward day 1, and the
    // repeated claim on the same date still gives 2.
    EXPECT_EQ(store.GetInt(Calendar::kLastRewardDayKey), 1);
    give = true;
    EXPECT_EQ(ClaimOn(Date(2027, 2, 2)), 2);

    calendar->SetClaimHandler({});
    EXPECT_EQ(ClaimOn(Date(2027, 2, 3)), 0) << "nobody to receive it";
    EXPECT_TRUE(calendar->ClaimDue());
}

TEST_F(DailyRewardCalendarTest, WindowShowsAtStartupOnlyWhenDueAndClosesOnce) {
    calendar->ShowAtStartup();
    EXPECT_TRUE(calendar->WindowActive());
    ASSERT_EQ(ClaimOn(now), 1);
    EXPECT_TRUE(calendar->WindowActive()) << "the player closes it";
    calendar->CloseWindow();
    calendar->CloseWindow();
    EXPECT_FALSE(calendar->WindowActive());
    // Closing twice reports once, and the claim in between reports nothing.
    EXPECT_EQ(windows, (std::vector<bool>{true, false}));

    windows.clear();
    calendar->ShowAtStartup();  // the menu again, the same day
    EXPECT_FALSE(calendar->WindowActive());
    // When nothing is due the handler is still told, with false, so its owner learns the state on
    // each startup call.
    EXPECT_EQ(windows, std::vector<bool>{false});
}

TEST_F(DailyRewardCalendarTest, AnImpossibleDeviceDateGivesNothing) {
    for (auto bad : {Date(2027, 2, 30), Date(2027, 13, 1), Date(2027, 0, 1), Date(99999, 1, 1)}) {
        EXPECT_FALSE(Calendar::DayNumber(bad).has_value());
        now = bad;
        EXPECT_FALSE(calendar->ClaimDue());
        EXPECT_EQ(ClaimOn(bad), 0);
    }
    // Day 0 is a real date and earlier days are negative, so no plain number could stand for an
    // impossible date; hence the optional.
    EXPECT_EQ(Calendar::DayNumber(Date(1970, 1, 1)), 0);
    EXPECT_EQ(Calendar::DayNumber(Date(1969, 12, 31)), -1);
}

TEST(DailyRewardSettings, OverridesAreCheckedAndFallBackToBuiltInValues) {
    platform::Log log;
    log.SetSink({});
    platform::Settings settings;
    settings.Set("daily_reward.day.1.amount", "750");
    settings.Set("daily_reward.day.3.amount", "-10");
    settings.Set("daily_reward.day.5.amount", "99999999999");
    settings.Set("daily_reward.day.7.amount", "12abc");
    settings.Set("daily_reward.day.2.sprite", "vehicle_3");
    settings.Set("daily_reward.day.4.sprite", "../../etc/passwd");
    // Read from empty settings as the yardstick for each fallback below. It must log nothing, so
    // that the four lines counted later come from the overrides.
    const auto built_in = Calendar::ReadRewards(platform::Settings{}, log);
    ASSERT_TRUE(log.Lines().empty());
    const auto rewards = Calendar::ReadRewards(settings, log);
    ASSERT_EQ(rewards.size(), 8u);
    EXPECT_EQ(rewards[0].amount, 750);
    // Setting names count days from 1 and the list from 0, so day 3 is rewards[2]. Its -10 is
    // below the range, day 5 is above it, and day 7 has letters after the digits.
    EXPECT_EQ(rewards[2].amount, built_in[2].amount);
    EXPECT_EQ(rewards[4].amount, built_in[4].amount);
    EXPECT_EQ(rewards[6].amount, built_in[6].amount);
    EXPECT_EQ(rewards[1].sprite, "vehicle_3");
    EXPECT_EQ(rewards[3].sprite, built_in[3].sprite);
    EXPECT_EQ(log.Lines().size(), 4u);
    EXPECT_TRUE(log.Contains(
        "Setting daily_reward.day.3.amount is not an amount from 0 to 1000000: using 1000"));
}

}  // namespace
}  // namespace stunt::backends
