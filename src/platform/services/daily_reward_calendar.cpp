/*
 * Looks up the daily-reward service in the engine by its type.
 */
#include "platform/services/daily_reward_calendar.h"

#include "platform/scene/engine.h"

namespace stunt::platform {

DailyRewardCalendar* DailyRewardCalendar::Present(Engine& engine) {
    return engine.Get<DailyRewardCalendar>();
}

}  // namespace stunt::platform
