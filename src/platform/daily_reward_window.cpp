/*
 * Shows the daily-reward calendar at startup when the engine provides one; otherwise startup just
 * logs that and carries on.
 */
#include "platform/daily_reward_window.h"

#include "platform/daily_reward_calendar.h"
#include "platform/engine.h"

namespace stunt::platform {

void DailyRewardWindow::Start() {
    if (DailyRewardCalendar* calendar = DailyRewardCalendar::Present(engine())) {
        calendar->ShowAtStartup();
    } else {
        engine().log().Info("No daily-reward service: the daily reward stays off");
    }
}

}  // namespace stunt::platform
