#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/services/daily_reward_calendar.h"
#include "platform/services/device.h"
#include "platform/services/log.h"
#include "platform/services/preference_store.h"
#include "platform/services/settings.h"

namespace stunt::backends {

// The daily reward kept on the device. One claim per local calendar day: claiming on the day
// after the last claim gives the next entry of the list, after the last entry the first again;
// a missed day starts the list again from the first entry. A clock set back before the last
// claim gives nothing until the calendar reaches the day after that claim again, so turning the
// clock back and forth never yields a second claim on one day.
class LocalDailyRewardCalendar : public platform::DailyRewardCalendar {
  public:
    // The record, in the preference store.
    // Local calendar day of the last claim, as days since 1970-01-01.
    static constexpr std::string_view kLastClaimDayKey = "DailyReward.LastClaimDay";
    // The reward day (1 for the first entry) claimed on that day.
    static constexpr std::string_view kLastRewardDayKey = "DailyReward.LastRewardDay";

    static constexpr int kDays = 8;
    // Settings "daily_reward.day.<1 to 8>.amount" and ".sprite" override these.
    static constexpr int kMaxAmount = 1000000;

    using LocalClock = std::function<platform::LocalDateTime()>;
    using StoreAccess = std::function<platform::PreferenceStore&()>;

    // The reward list from the settings, built-in values where a key is missing; a malformed
    // value is logged and its built-in value used.
    static std::vector<platform::DailyRewardEntry> ReadRewards(const platform::Settings& settings,
                                                               platform::Log& log);

    LocalDailyRewardCalendar(std::vector<platform::DailyRewardEntry> rewards, StoreAccess store,
                             LocalClock clock, platform::Log& log);

    // Builds the calendar from the engine's settings, store and device clock and makes it the
    // engine's daily-reward service.
    static LocalDailyRewardCalendar& Install(platform::Engine& engine);

    const std::vector<platform::DailyRewardEntry>& Rewards() const override { return rewards_; }
    bool ClaimDue() const override { return Evaluate().due; }
    int NextDay() const override { return Evaluate().index + 1; }
    void ShowAtStartup() override;
    bool WindowActive() const override { return window_active_; }
    bool Claim() override;
    void CloseWindow() override;
    void SetClaimHandler(ClaimHandler handler) override { on_claim_ = std::move(handler); }
    void SetWindowHandler(WindowHandler handler) override { on_window_ = std::move(handler); }

    // Today's local calendar day as days since 1970-01-01; empty for an impossible date or one
    // outside 0001-01-01 to 9999-12-31.
    static std::optional<std::int32_t> DayNumber(const platform::LocalDateTime& local);

  private:
    struct State {
        bool due = false;
        int index = 0;  // entry of the next claim, from 0
        std::optional<std::int32_t> today;
        bool damaged = false;       // the stored record made no sense and was ignored
        bool out_of_range = false;  // the stored claim day is no date the calendar has
    };

    State Evaluate() const;
    void TellWindow();

    std::vector<platform::DailyRewardEntry> rewards_;
    StoreAccess store_;
    LocalClock clock_;
    platform::Log& log_;
    ClaimHandler on_claim_;
    WindowHandler on_window_;
    bool window_active_ = false;
};

}  // namespace stunt::backends
