#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/static_registry.h"

namespace stunt::game {

// The level's count-down clock. All of its state is static: the controller drives it once per
// frame and every halt and resume switches `check`; the instance is never used.
class TimeSystem : public platform::Component {
  public:
    static float time;              // remaining time of the current grant; may end slightly below 0
    static std::string timeFormat;  // last text written (remaining time, or time taken)
    static bool check;              // counts only while set
    static float TotalTime;         // the level's limit plus every extra grant of this run

    static void Reset();
    // A new grant: it replaces what is left and adds to the total, and the clock runs.
    static void SetTime(float t);
    static void TimeStopResume(bool running);
    // One frame of counting; at zero it opens the time-up offer and stops.
    static void UpdateTime();
    // Writes the time taken into the complete screen's label.
    static void timeConsume();
    static float timeConsumed();

    // "mm:ss" with minutes not capped; both parts truncated toward zero.
    static std::string Format(float seconds);

  private:
    // Its statics, in the process-wide list: a fresh run puts them back.
    static const platform::StaticRegistry::Join statics_;
};

}  // namespace stunt::game
