#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "backends/local_social.h"
#include "platform/scene/math.h"
#include "platform/services/daily_reward_calendar.h"

namespace stunt::platform {
class Engine;
}

namespace stunt::desktop {

class WidgetPainter;

// The windows the platform services keep as state: the daily-reward window (its rewards, the
// day due, claim and close) and the social service's leaderboard and achievements screens.
// While one is open it takes every press; the social screens lie over the daily window.
class ServiceWindows {
  public:
    static backends::LocalSocial* SocialOf(platform::Engine& engine);

    // ---- layout, in the logical layout ----
    static platform::Rect WindowRect();
    static platform::Rect CloseRect();
    static platform::Rect ClaimRect();
    // The reward list in one row of cells across the window.
    static platform::Rect DayCell(std::size_t index, std::size_t count);

    // What the social screen lists, one line per entry.
    static std::vector<std::string> SocialLines(const backends::LocalSocial& social);
    // Days of the current run already claimed: the ones before the next day to give.
    static bool DayClaimed(std::size_t index, const platform::DailyRewardCalendar& calendar);
    // The caption of a reward cell: its day and its cash, if any.
    static std::string DayCaption(std::size_t index, const platform::DailyRewardEntry& entry);

    // True while a window is open.
    static bool Open(platform::Engine& engine);
    // A press at a logical point: true when a window is open (it takes the press).
    static bool Press(platform::Engine& engine, float x, float y);
    // Closes the topmost open window; true when there was one.
    static bool CloseTop(platform::Engine& engine);

    // The line shown over the game while progress is not reaching the profile; empty otherwise.
    static std::string SavingNotice(platform::Engine& engine);

    static void Draw(WidgetPainter& painter, platform::Engine& engine);

  private:
    static void DrawDaily(WidgetPainter& painter, const platform::DailyRewardCalendar& calendar);
    static void DrawSocial(WidgetPainter& painter, const backends::LocalSocial& social);
    static void DrawWindowFrame(WidgetPainter& painter, const std::string& title);
};

}  // namespace stunt::desktop
