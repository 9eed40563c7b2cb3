/*
 * Keeps a day of the month in the preferences and compares it with today's to decide when to fire
 * the redownload event. CheckForDayUpdate is the entry point: it fills in date and month, which
 * the two checks read. The month check has to come before the age check, because it may reset the
 * stored day that the age check then loads.
 */
#include "promo/update_manager.h"

#include <cstdint>

#include "platform/scene/engine.h"

namespace stunt::game {
namespace {

constexpr const char* kWeeklyUpdate = "weeklyUpdate";
constexpr const char* kDailyCounter = "DailyCounter";

}  // namespace

void UpdateManager::CheckForDayUpdate() {
    platform::LocalDateTime now = engine().device().LocalNow();
    date = now.day;
    month = now.month;
    platform::PreferenceStore& prefs = engine().preferences();
    // The presence of the counter key, not its value, tells a later check from the first one.
    if (prefs.HasKey(kDailyCounter)) {
        CheckMonthChange();
        CheckForUpdate();
        return;
    }
    // First check after the pack arrived: only remember the day.
    prefs.SetInt(kDailyCounter, 0);
    prefs.SetInt(kWeeklyUpdate, date);
}

void UpdateManager::CheckMonthChange() {
    platform::PreferenceStore& prefs = engine().preferences();
    const std::int32_t last = prefs.GetInt(kWeeklyUpdate, 0);
    bool month_end = false;
    switch (month) {
        case 1:
        case 3:
        case 5:
        case 7:
        case 8:
        case 10:
        case 12:
            month_end = last == 31;
            break;
        case 4:
        case 6:
        case 9:
        case 11:
            month_end = last == 30;
            break;
        case 2:
            // February accepts both 28 and 29, since the year is not looked at.
            month_end = last == 28 || last == 29;
            break;
        default:
            break;
    }
    // Without this a day stored late in a month could never fall 7 behind again.
    if (month_end) prefs.SetInt(kWeeklyUpdate, 0);
}

void UpdateManager::CheckForUpdate() {
    platform::PreferenceStore& prefs = engine().preferences();
    const std::int32_t stored = prefs.GetInt(kWeeklyUpdate, 0);
    if (date == stored) return;
    // The stored value comes from disk: compare in 64 bits so no value can overflow.
    if (std::int64_t{date} - std::int64_t{stored} >= 7) {
        RedownloadFile();
        prefs.SetInt(kWeeklyUpdate, 0);
        prefs.SetInt(kWeeklyUpdate, date);
    }
}

void UpdateManager::RedownloadFile() {
    redownload.Invoke();
    UpdateDailyCounter();
}

void UpdateManager::UpdateDailyCounter() {
    platform::PreferenceStore& prefs = engine().preferences();
    // After 6 the counter returns to 0. The sum is taken in 64 bits so that even the largest
    // stored value cannot overflow.
    const std::int64_t next = (std::int64_t{prefs.GetInt(kDailyCounter, 0)} + 1) % 7;
    prefs.SetInt(kDailyCounter, static_cast<std::int32_t>(next));
    prefs.Flush();
}

}  // namespace stunt::game
