#pragma once

#include "platform/scene/component.h"
#include "platform/scene/event_list.h"

namespace stunt::game {

// Decides once per start whether the promotion pack is a week old and must be fetched again.
// The rule works on days of the month only, with a reset at the month's last day.
class UpdateManager : public platform::Component {
  public:
    platform::EventList<> redownload;  // wired in the scene to the downloader's DeleteAndRedownload
    int date = 0;                      // today's day of the month, 1 to 31
    int month = 0;                     // today's month, 1 to 12

    void CheckForDayUpdate();
    void CheckMonthChange();
    void CheckForUpdate();
    void RedownloadFile();
    void UpdateDailyCounter();
};

}  // namespace stunt::game
