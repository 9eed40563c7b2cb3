/*
 * Decides from the local date whether a reward is due, and writes a claim to the preference store
 * before handing the reward to the claim handler. Evaluate does the deciding: it compares today's
 * day number with the stored one and returns a State, which ShowAtStartup, Claim, ClaimDue and
 * NextDay compute afresh instead of sharing a cached one. The window flag is separate:
 * ShowAtStartup sets it from the State, CloseWindow clears it, and both pass it to the window
 * handler. Install connects the calendar to the engine's settings, store, clock and log. A claim
 * handler must be set before Claim, which otherwise refuses.
 */
#include "backends/local_daily_reward_calendar.h"

#include <array>
#include <charconv>
#include <chrono>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "platform/scene/engine.h"

namespace stunt::backends {
namespace {

struct BuiltIn {
    int amount;
    const char* sprite;
};

// Cash on the odd days; the even days hand over a vehicle, which the game picks.
constexpr std::array<BuiltIn, LocalDailyRewardCalendar::kDays> kBuiltIn{{
    {500, "reward_cash"},
    {1, "reward_vehicle"},
    {1000, "reward_cash"},
    {1, "reward_vehicle"},
    {1500, "reward_cash"},
    {1, "reward_vehicle"},
    {2000, "reward_cash"},
    {1, "reward_vehicle"},
}};

// The day numbers of 0001-01-01 and 9999-12-31 (days since 1970-01-01).
constexpr std::int64_t kFirstDay = -719162;
constexpr std::int64_t kLastDay = 2932896;

// The whole text has to be the number: from_chars stops at the first character it can't use, so
// "500x" leaves ptr short of the end and is refused. Empty text, a leading space or plus sign, and
// a number too big for an int fail as well; "-1" parses but falls to the range test.
std::optional<int> ParseAmount(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end || value < 0 ||
        value > LocalDailyRewardCalendar::kMaxAmount) {
        return std::nullopt;
    }
    return value;
}

// A picture name: short, printable, no path separators.
bool PlainName(std::string_view text) {
    if (text.empty() || text.size() > 64) return false;
    for (char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    // Dots are allowed above, so these two directory names pass the character test and have to be
    // refused by name.
    return text != "." && text != "..";
}

// Keeps a missing key apart from a stored 0, which Restore needs to put the record back exactly.
std::optional<std::int32_t> Read(const platform::PreferenceStore& store, std::string_view key) {
    if (!store.HasKey(key)) return std::nullopt;
    return store.GetInt(key);
}

void Restore(platform::PreferenceStore& store, std::string_view key,
             std::optional<std::int32_t> value) {
    if (value) {
        store.SetInt(key, *value);
    } else {
        // The key did not exist before, so it has to go again: Evaluate takes the mere presence of
        // the claim day as proof of an earlier claim.
        store.DeleteKey(key);
    }
}

}  // namespace

std::vector<platform::DailyRewardEntry> LocalDailyRewardCalendar::ReadRewards(
    const platform::Settings& settings, platform::Log& log) {
    std::vector<platform::DailyRewardEntry> rewards;
    for (int day = 1; day <= kDays; ++day) {
        const BuiltIn& built_in = kBuiltIn[static_cast<std::size_t>(day - 1)];
        platform::DailyRewardEntry entry{built_in.amount, built_in.sprite};
        const std::string amount_key = fmt::format("daily_reward.day.{}.amount", day);
        // Amount and sprite are checked separately, so a malformed amount does not discard a good
        // sprite for the same day.
        if (auto text = settings.Find(amount_key)) {
            if (auto amount = ParseAmount(*text)) {
                entry.amount = *amount;
            } else {
                log.Error(fmt::format("Setting {} is not an amount from 0 to {}: using {}",
                                      amount_key, kMaxAmount, built_in.amount));
            }
        }
        const std::string sprite_key = fmt::format("daily_reward.day.{}.sprite", day);
        if (auto text = settings.Find(sprite_key)) {
            if (PlainName(*text)) {
                entry.sprite = *text;
            } else {
                log.Error(fmt::format("Setting {} is not a plain picture name: using {}",
                                      sprite_key, built_in.sprite));
            }
        }
        rewards.push_back(std::move(entry));
    }
    return rewards;
}

LocalDailyRewardCalendar::LocalDailyRewardCalendar(std::vector<platform::DailyRewardEntry> rewards,
                                                   StoreAccess store, LocalClock clock,
                                                   platform::Log& log)
    : rewards_(std::move(rewards)), store_(std::move(store)), clock_(std::move(clock)), log_(log) {
    if (rewards_.empty()) log_.Error("Daily reward: the reward list is empty; nothing to claim");
}

// The lambdas hold the engine by reference, so it must outlive the calendar. They ask for the
// store and the device at each call, while the settings are read once, here.
LocalDailyRewardCalendar& LocalDailyRewardCalendar::Install(platform::Engine& engine) {
    auto calendar = std::make_unique<LocalDailyRewardCalendar>(
        ReadRewards(engine.settings(), engine.log()),
        [&engine]() -> platform::PreferenceStore& { return engine.preferences(); },
        [&engine] { return engine.device().LocalNow(); }, engine.log());
    return engine.Set<platform::DailyRewardCalendar>(std::move(calendar));
}

std::optional<std::int32_t> LocalDailyRewardCalendar::DayNumber(
    const platform::LocalDateTime& local) {
    using namespace std::chrono;
    // Checked before the conversions below, because the chrono types do not keep numbers far
    // outside their range faithfully.
    if (local.month < 1 || local.month > 12 || local.day < 1 || local.day > 31 ||
        local.year < platform::kFirstYear || local.year > platform::kLastYear) {
        return std::nullopt;
    }
    const year_month_day date{year{local.year}, month{static_cast<unsigned>(local.month)},
                              day{static_cast<unsigned>(local.day)}};
    // Catches days that pass the range test but do not exist, such as 31 April or 29 February in a
    // common year.
    if (!date.ok()) return std::nullopt;
    // From about -719 thousand to 2.9 million: well inside an int.
    return static_cast<std::int32_t>(sys_days{date}.time_since_epoch().count());
}

LocalDailyRewardCalendar::State LocalDailyRewardCalendar::Evaluate() const {
    State s;
    s.today = DayNumber(clock_());
    const int count = static_cast<int>(rewards_.size());
    // Leaves due false. Claim relies on this: a due State has a value in today and an index that
    // lies within a list that isn't empty.
    if (!s.today || count == 0) return s;
    platform::PreferenceStore& store = store_();
    if (!store.HasKey(kLastClaimDayKey)) {
        s.due = true;
        return s;
    }
    // 64-bit, so that any stored value compares without overflow.
    const std::int64_t last = store.GetInt(kLastClaimDayKey);
    const std::int32_t last_day = store.GetInt(kLastRewardDayKey);
    if (last < kFirstDay || last > kLastDay) {
        // A claim dated outside the calendar would hold every later claim back: start over.
        s.out_of_range = true;
        s.due = true;
        return s;
    }
    // With 8 entries, a last reward day of 3 gives index 3, the fourth entry, and 8 gives 8 % 8 =
    // 0, the first. A day beyond a list that has become shorter is unknown too. That only resets
    // the entry: the stored claim day still settles whether a claim is due.
    const bool known = last_day >= 1 && last_day <= count;
    s.damaged = !known;
    const int after_last = known ? last_day % count : 0;  // the entry after the last claimed
    const std::int64_t today = *s.today;
    // With a last claim on day 19000, today 19000 or less gives nothing, 19001 gives the next
    // entry, and 19002 or more gives the first.
    if (today <= last) {
        // Claimed today, or the clock was set back: nothing until the day after that claim.
        s.index = after_last;
    } else if (today == last + 1) {
        s.due = true;
        s.index = after_last;
    } else {
        s.due = true;  // a missed day: from the start again
        s.index = 0;
    }
    return s;
}

// Evaluate logs nothing itself, so problems with the record are reported here, once per call.
void LocalDailyRewardCalendar::ShowAtStartup() {
    const State s = Evaluate();
    if (s.damaged)
        log_.Error("Daily reward: the stored reward day is not on the list; starting over");
    if (s.out_of_range)
        log_.Error(
            "Daily reward: the stored claim day is not a date from 0001-01-01 to 9999-12-31; "
            "starting over");
    if (!s.today) log_.Error("Daily reward: the device's date is not a calendar date");
    window_active_ = s.due;
    TellWindow();
}

bool LocalDailyRewardCalendar::Claim() {
    // Evaluated again rather than trusting the window flag, so a window left open past midnight
    // claims by the new date.
    const State s = Evaluate();
    if (!s.due) {
        log_.Info("Daily reward: nothing to claim today");
        return false;
    }
    if (!on_claim_) {
        log_.Error("Daily reward: no one receives the reward; claim refused");
        return false;
    }
    platform::PreferenceStore& store = store_();
    // Both old values are read before either key is written, or there would be nothing to go back
    // to.
    const std::optional<std::int32_t> old_day = Read(store, kLastClaimDayKey);
    const std::optional<std::int32_t> old_reward = Read(store, kLastRewardDayKey);

    const int day = s.index + 1;
    // Recorded before the handler runs, so a handler that asks ClaimDue or calls Claim again finds
    // the day already taken.
    store.SetInt(kLastClaimDayKey, *s.today);
    store.SetInt(kLastRewardDayKey, day);
    if (on_claim_(day, rewards_[static_cast<std::size_t>(s.index)].amount)) return true;

    // Nothing was given: the claim stays open.
    Restore(store, kLastClaimDayKey, old_day);
    Restore(store, kLastRewardDayKey, old_reward);
    log_.Error(fmt::format("Daily reward: day {} could not be given; claim taken back", day));
    return false;
}

void LocalDailyRewardCalendar::CloseWindow() {
    // A second call does nothing, so the handler hears of each closing once.
    if (!window_active_) return;
    window_active_ = false;
    TellWindow();
}

void LocalDailyRewardCalendar::TellWindow() {
    if (on_window_) on_window_(window_active_);
}

}  // namespace stunt::backends
