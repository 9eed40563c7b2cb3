#include "app/bot.h"

#include "app/bot_script.h"
#include "core/data_storage.h"
#include "menus/scene_order.h"
#include "platform/scene/engine.h"

namespace stunt::app {
namespace {

using game::DataStorage;

// The complete screen's offers and buttons come within a few seconds.
constexpr double kCompleteScreenSeconds = 30;
constexpr const char* kComplete = "Canvas/LevelCompleteScreen";

}  // namespace

std::string Bot::Play(const std::vector<BotLevel>& plan) {
    std::size_t next = 0;
    // A level opened on the way is played once at most per level asked for.
    for (std::size_t runs = 0; next < plan.size() && runs <= 2 * plan.size(); ++runs) {
        try {
            menus_.Reach(plan[next]);
            const BotLine line = PlayRunning(plan[next]);
            report_(line);
            if (!line.outcome.complete) {
                return "level " + std::to_string(line.level.level) + " of mode " +
                       std::to_string(line.level.mode) + " failed: " + line.outcome.failure;
            }
            if (line.asked) ++next;
            if (next < plan.size()) LeaveComplete(plan[next]);
        } catch (const BotStop& stop) {
            return stop.what();
        }
    }
    return next < plan.size() ? "the game kept opening other levels" : "";
}

BotLine Bot::PlayRunning(const BotLevel& asked) {
    BotLine line;
    line.level = RunningLevel();
    line.asked = line.level == asked;
    line.env = DataStorage::Current_Env();
    line.vehicle = DataStorage::current_vehicle;
    script_.Note("mode " + std::to_string(line.level.mode) + " level " +
                 std::to_string(line.level.level));
    line.outcome = LevelDriver(engine_, script_, {}, start_late_).Run();
    line.cash = DataStorage::Cash();
    return line;
}

void Bot::LeaveComplete(const BotLevel& next) {
    // Next goes on within the mode; Home (or the mode choice after a mode's last level) leaves
    // it, or goes round to take an environment or vehicle that has opened, and the menus lead
    // from there.
    const bool straight_on = next.mode == DataStorage::CurrentMode() && !menus_.ChoiceOpened();
    const std::string complete(kComplete);
    // The rate-us popup comes back at every press until the player rates; three stars rate
    // without opening the store page.
    const std::string choices[] = {
        "Canvas/RateUsScreen/ThankYouNote",
        "Canvas/RateUsScreen/RateusB",
        "Canvas/RateUsScreen/StarsObj/Star 3",
        complete + "/DoubleReward/DoubleNoThanks",
        complete + (straight_on ? "/Buttons/Next" : "/Buttons/Home"),
        straight_on ? "Canvas/modeunlockedpanel/NextLevelButton"
                    : "Canvas/modeunlockedpanel/ModeSelection",
        straight_on ? "Canvas/StuntModeComplete/HomeButton"
                    : "Canvas/StuntModeComplete/ModeSelection",
        "Canvas/AllLevelComplete/HomeButton",
    };
    const long frames = script_.FramesFor(kCompleteScreenSeconds);
    for (long frame = 0; frame < frames; ++frame) {
        if (engine_.activeScene().buildIndex() != game::SceneOrder::kGamePlay) return;
        bool tapped = false;
        for (const std::string& path : choices) {
            if (path.ends_with("ThankYouNote") && menus_.Shown(path)) break;  // closing by itself
            if (!menus_.Pressable(path)) continue;
            menus_.Tap(path);
            tapped = true;
            break;
        }
        if (!tapped) script_.Frames(1);
    }
    throw BotStop("the level-complete screen offered no way on");
}

}  // namespace stunt::app
