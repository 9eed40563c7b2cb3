#include "levelrun/time_system.h"

#include <climits>
#include <cmath>

#include "levelrun/main_script.h"
#include "platform/media/widgets.h"
#include "platform/scene/engine.h"
#include "presentation/show_time.h"

namespace stunt::game {
namespace {

void Write(const platform::Ref<platform::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace

float TimeSystem::time = 0;
std::string TimeSystem::timeFormat;
bool TimeSystem::check = false;
float TimeSystem::TotalTime = 0;

const platform::StaticRegistry::Join TimeSystem::statics_{
    {"TimeSystem.time", time},
    {"TimeSystem.timeFormat", timeFormat},
    {"TimeSystem.check", check},
    {"TimeSystem.TotalTime", TotalTime},
};

void TimeSystem::Reset() {
    time = 0;
    check = true;
    TotalTime = 0;
}

void TimeSystem::SetTime(float t) {
    TotalTime += t;
    time = t;
    check = true;
}

void TimeSystem::TimeStopResume(bool running) {
    check = running;
}

void TimeSystem::UpdateTime() {
    if (!check) return;
    platform::Engine* engine = platform::Engine::CurrentOrNull();
    if (!engine) return;
    time -= engine->time().deltaTime();
    timeFormat = Format(time);
    MainScript* main = MainScript::Instance();
    if (main) Write(main->CanvasObj.TimeText, timeFormat);
    if (time <= 0) {
        if (main) main->TimeRewardedPanel();
        // Stops even when the offer stayed shut (the run is already over or halted).
        check = false;
    }
}

void TimeSystem::timeConsume() {
    timeFormat = Format(timeConsumed());
    if (MainScript* main = MainScript::Instance()) Write(main->CanvasObj.LCTimeText, timeFormat);
}

float TimeSystem::timeConsumed() {
    return TotalTime - time;
}

std::string TimeSystem::Format(float seconds) {
    // Whole seconds first: minutes and seconds of the whole part are those of the value, and a
    // value outside int (or not a number) must not reach the conversion.
    double whole = std::trunc(static_cast<double>(seconds));
    int clamped = 0;
    if (whole >= INT_MAX) {
        clamped = INT_MAX;
    } else if (whole <= -INT_MAX) {
        clamped = -INT_MAX;
    } else if (!std::isnan(whole)) {
        clamped = static_cast<int>(whole);
    }
    return ShowTime::Format(clamped);
}

}  // namespace stunt::game
