#pragma once

#include <functional>
#include <string>
#include <vector>

namespace stunt::platform {

class Engine;

// One entry of the reward list: what the window shows for that day.
struct DailyRewardEntry {
    int amount = 0;
    std::string sprite;  // a picture name the front end resolves
};

// The daily-reward service: a list of rewards claimed one per local calendar day, and the window
// that offers today's claim. The game decides what a claimed day gives; the service only says
// which day was claimed. The window is state for a front end to draw, which calls Claim and
// CloseWindow when the player taps.
class DailyRewardCalendar {
  public:
    // Receives the claimed day (1 for the first entry) and that entry's amount; false when the
    // reward could not be given, and the claim is then taken back.
    using ClaimHandler = std::function<bool(int day, int amount)>;
    // Receives the window's state whenever it is shown at start-up or closed.
    using WindowHandler = std::function<void(bool window_active)>;

    virtual ~DailyRewardCalendar() = default;

    // The service, or null when none was set up.
    static DailyRewardCalendar* Present(Engine& engine);

    virtual const std::vector<DailyRewardEntry>& Rewards() const = 0;
    // True when today's claim has not been made yet.
    virtual bool ClaimDue() const = 0;
    // The day the next claim gives, from 1: the one due today, or the one due on the next day.
    virtual int NextDay() const = 0;

    // The start-up of the screen that hosts the window: shows it exactly when a claim is due
    // and tells the window handler either way.
    virtual void ShowAtStartup() = 0;
    virtual bool WindowActive() const = 0;
    // Claims today's reward; false (and nothing is recorded) when none is due.
    virtual bool Claim() = 0;
    // The player closes the window; the window handler hears of it.
    virtual void CloseWindow() = 0;

    virtual void SetClaimHandler(ClaimHandler handler) = 0;
    virtual void SetWindowHandler(WindowHandler handler) = 0;
};

}  // namespace stunt::platform
