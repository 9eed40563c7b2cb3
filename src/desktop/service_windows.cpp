/*
 * Draws the service windows and answers presses on them, and shows a notice while progress is not
 * being saved. Nothing is stored here: the calls look the services up from the engine and ask them
 * whether their window is open. Draw paints the daily window before the social one, while Press
 * and CloseTop ask the social one first, so the window on top is the one that reacts. Drawing and
 * hit tests take their rectangles from the same functions, so a button moves together with its
 * press area.
 */
#include "desktop/service_windows.h"

#include <fmt/format.h>

#include <algorithm>

#include "backends/sqlite_preference_store.h"
#include "desktop/widget_draw.h"
#include "platform/scene/engine.h"

namespace stunt::desktop {

using backends::LocalSocial;
using platform::Color;
using platform::DailyRewardCalendar;
using platform::Rect;

namespace {

// A Rect here is a centre followed by a width and height: 960, 540 with 1920 x 1080 spans 0 to
// 1920 and 0 to 1080.
constexpr Rect kFullLayout{960, 540, 1920, 1080};
// DrawSocial starts at y = 310 and steps by 52, so the twelfth line is centred at 882 and ends at
// 906, inside the window's lower edge at 950. Raising this needs a smaller step.
constexpr std::size_t kMaxSocialLines = 12;
constexpr Color kText{1, 1, 1, 1};

bool SocialOpen(LocalSocial* social) {
    return social && social->ScreenShown() != LocalSocial::Screen::None;
}

bool DailyOpen(DailyRewardCalendar* calendar) {
    return calendar && calendar->WindowActive();
}

}  // namespace

// Null when the engine has no social service or one of another type; SocialOpen counts null as
// closed.
LocalSocial* ServiceWindows::SocialOf(platform::Engine& engine) {
    return dynamic_cast<LocalSocial*>(engine.social());
}

Rect ServiceWindows::WindowRect() {
    return {960, 540, 1500, 820};
}

// Spans 1595 to 1685 across and 155 to 245 down, in the window's top right corner (right edge
// 1710, top edge 130).
Rect ServiceWindows::CloseRect() {
    return {1640, 200, 90, 90};
}

Rect ServiceWindows::ClaimRect() {
    return {960, 840, 420, 110};
}

// The cells share 1380 units, at most 300 for one, and the row is centred on 960. Three cells are
// 300 wide from left edge 510, with centres at 660, 960 and 1260; seven shrink to about 197. The
// 16 taken off the width is the gap between neighbours, and a count of 0 is taken as 1 to avoid
// dividing by zero.
Rect ServiceWindows::DayCell(std::size_t index, std::size_t count) {
    const std::size_t n = std::max<std::size_t>(count, 1);
    const float width = std::min(300.0f, 1380.0f / static_cast<float>(n));
    const float left = 960 - width * static_cast<float>(n) * 0.5f;
    return {left + width * (static_cast<float>(index) + 0.5f), 520, width - 16, 300};
}

std::vector<std::string> ServiceWindows::SocialLines(const LocalSocial& social) {
    if (!social.SignedIn()) return {"Not signed in"};
    std::vector<std::string> lines;
    if (social.ScreenShown() == LocalSocial::Screen::Leaderboard) {
        for (const auto& board : social.Leaderboards())
            lines.push_back(
                fmt::format("{}: best {} ({} scores)", board.id, board.best, board.scores.size()));
        if (lines.empty()) lines.emplace_back("No scores yet");
    } else {
        for (const auto& a : social.Achievements())
            lines.push_back(a.unlocked ? fmt::format("{}: unlocked", a.id)
                                       : fmt::format("{}: {:.0f}%", a.id, a.percent));
        if (lines.empty()) lines.emplace_back("No achievements yet");
    }
    // The last line is given up for the summary: 20 entries keep 11 and add "... and 9 more",
    // while exactly 12 are shown whole.
    if (lines.size() > kMaxSocialLines) {
        const std::size_t more = lines.size() - (kMaxSocialLines - 1);
        lines.resize(kMaxSocialLines - 1);
        lines.push_back(fmt::format("... and {} more", more));
    }
    return lines;
}

std::string ServiceWindows::DayCaption(std::size_t index, const platform::DailyRewardEntry& entry) {
    // The game decides what a day gives; the picture says whether it is a vehicle.
    if (entry.sprite.find("vehicle") != std::string::npos)
        return fmt::format("Day {}\nNew vehicle", index + 1);
    // Reached when the sprite names no vehicle, so a vehicle day shows no cash even if it has an
    // amount.
    if (entry.amount > 0) return fmt::format("Day {}\n{}$", index + 1, entry.amount);
    return fmt::format("Day {}", index + 1);
}

// NextDay counts from 1 and the index from 0: a NextDay of 4 marks indexes 0 to 2, and 1 marks
// none. The comparison is signed so that a NextDay of 0 marks none either; unsigned, the -1 would
// wrap and mark them all.
bool ServiceWindows::DayClaimed(std::size_t index, const DailyRewardCalendar& calendar) {
    return static_cast<int>(index) < calendar.NextDay() - 1;
}

bool ServiceWindows::Open(platform::Engine& engine) {
    return SocialOpen(SocialOf(engine)) || DailyOpen(DailyRewardCalendar::Present(engine));
}

bool ServiceWindows::Press(platform::Engine& engine, float x, float y) {
    if (LocalSocial* social = SocialOf(engine); SocialOpen(social)) {
        // A press elsewhere does nothing here but still counts as taken, so it does not reach the
        // daily window beneath.
        if (RectContains(CloseRect(), x, y)) social->CloseScreen();
        return true;
    }
    DailyRewardCalendar* calendar = DailyRewardCalendar::Present(engine);
    if (!DailyOpen(calendar)) return false;
    if (RectContains(CloseRect(), x, y)) {
        calendar->CloseWindow();
    } else if (RectContains(ClaimRect(), x, y) && calendar->ClaimDue()) {
        calendar->Claim();
    }
    return true;
}

// Closes one window per call: with both open, the first call closes the social screen and the next
// the daily one.
bool ServiceWindows::CloseTop(platform::Engine& engine) {
    if (LocalSocial* social = SocialOf(engine); SocialOpen(social)) {
        social->CloseScreen();
        return true;
    }
    DailyRewardCalendar* calendar = DailyRewardCalendar::Present(engine);
    if (!DailyOpen(calendar)) return false;
    calendar->CloseWindow();
    return true;
}

// A store of another type gives a null cast and so no notice.
std::string ServiceWindows::SavingNotice(platform::Engine& engine) {
    const auto* store = dynamic_cast<backends::SqlitePreferenceStore*>(&engine.preferences());
    return store && !store->Saving() ? "Progress cannot be saved" : "";
}

void ServiceWindows::Draw(WidgetPainter& painter, platform::Engine& engine) {
    if (std::string notice = SavingNotice(engine); !notice.empty())
        painter.Label(notice, {960, 36, 1000, 56}, 40, {1, 0.8f, 0.3f, 1});
    if (DailyRewardCalendar* calendar = DailyRewardCalendar::Present(engine); DailyOpen(calendar))
        DrawDaily(painter, *calendar);
    if (LocalSocial* social = SocialOf(engine); SocialOpen(social)) DrawSocial(painter, *social);
}

void ServiceWindows::DrawWindowFrame(WidgetPainter& painter, const std::string& title) {
    // Dims the whole layout behind the window, so it has to be painted before the panel.
    painter.Block(kFullLayout, {0, 0, 0, 0.55f}, 0);
    painter.Sprite("service_panel", WindowRect(), {1, 1, 1, 1});
    painter.Label(title, {960, 200, 1100, 90}, 64, kText);
    const Rect close = CloseRect();
    painter.ButtonShape(close, {0.85f, 0.2f, 0.2f, 1}, false);
    painter.Label("X", close, 52, kText);
}

void ServiceWindows::DrawDaily(WidgetPainter& painter, const DailyRewardCalendar& calendar) {
    DrawWindowFrame(painter, "Daily reward");
    const auto& rewards = calendar.Rewards();
    const bool due = calendar.ClaimDue();
    // NextDay is the day due today, or tomorrow's once today's is claimed.
    const std::size_t next = static_cast<std::size_t>(std::max(calendar.NextDay(), 1) - 1);
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        const Rect cell = DayCell(i, rewards.size());
        // Once today's reward is claimed no cell is highlighted, though `next` then points at
        // tomorrow's. A NextDay of 3 gives index 2.
        const bool today = due && i == next;
        painter.Sprite("day_cell", cell, today ? Color{1, 1, 1, 1} : Color{0.6f, 0.6f, 0.6f, 1});
        // The glow is 12 larger than the cell each way, so it reaches 6 past its edges.
        if (today)
            painter.Sprite("day_glow", {cell.x, cell.y, cell.width + 12, cell.height + 12},
                           {1, 1, 1, 1});
        if (!rewards[i].sprite.empty())
            painter.Sprite(rewards[i].sprite, {cell.x, cell.y - 40, cell.width * 0.6f, 110},
                           {1, 1, 1, 1});
        painter.Label(DayCaption(i, rewards[i]), {cell.x, cell.y + 90, cell.width, 100}, 34, kText);
        // Painted after the picture and caption, so that the translucent green tints them as well.
        if (DayClaimed(i, calendar)) {
            painter.Block(cell, {0.1f, 0.5f, 0.2f, 0.55f}, 8);
            painter.Label("Claimed", {cell.x, cell.y - 40, cell.width, 60}, 34, kText);
        }
    }
    const Rect claim = ClaimRect();
    const Color green{0.25f, 0.7f, 0.3f, 1};
    // Greyed under the same ClaimDue condition that makes Press ignore the button.
    painter.ButtonShape(claim, due ? green : Greyed(green), false);
    painter.Label(due ? "Claim" : "Come back tomorrow", claim, 44, kText);
}

void ServiceWindows::DrawSocial(WidgetPainter& painter, const LocalSocial& social) {
    const bool board = social.ScreenShown() == LocalSocial::Screen::Leaderboard;
    DrawWindowFrame(painter, board ? "Leaderboards" : "Achievements");
    const std::vector<std::string> lines = SocialLines(social);
    float y = 310;
    for (const std::string& line : lines) {
        painter.Label(line, {960, y, 1300, 48}, 38, kText);
        y += 52;
    }
}

}  // namespace stunt::desktop
