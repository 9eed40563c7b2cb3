/*
 * Hands the start of the scene on to the daily-reward service. The service is optional, so its
 * absence is logged as information, not an error.
 */
#include "platform/services/daily_reward_window.h"

#include "platform/scene/engine.h"
#include "platform/services/daily_reward_calendar.h"

namespace stunt::platform {

void DailyRewardWindow::Start() {
    if (DailyRewardCalendar* calendar = DailyRewardCalendar::Present(engine())) {
        calendar->ShowAtStartup();
    } else {
        engine().log().Info("No daily-reward service: the daily reward stays off");
    }
}

}  // namespace stunt::platform
