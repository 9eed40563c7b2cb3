#pragma once

#include <array>

#include "platform/media/widgets.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

namespace stunt::game {

// The gameplay scene's screens and HUD widgets, set in the scene.
struct UIObj {
    using Object = platform::Ref<platform::GameObject>;

    Object GamePlayScreen;  // the HUD; hidden by every halt
    Object PauseScreen;
    Object LevelCompleteScreen;
    Object AllLevelComplete;  // after the last mode-1 level
    Object LevelFailScreen;
    Object RateUsScreen;
    Object WatchVideoScreen;      // time-up offer
    Object ReSpawnByVideoScreen;  // fall offer
    Object HealthVideo;           // low-health offer
    Object helpPanel;
    Object ParkingUI;
    Object canvas2;            // shown exactly while the HUD is
    Object StuntModeComplete;  // after the last mode-0 level
    Object ResumeCount;
    std::array<Object, 3> failGuid;  // fail hints: time up, health gone, fell
    int UIsignalNo = 0;
    platform::Ref<platform::Image> HealthBar;
    platform::Ref<platform::Image> SpeedBar;
    platform::Ref<platform::Widget> speedneedle;
    platform::Ref<platform::Text> TimeText;
    platform::Ref<platform::Text> speedtext;
    platform::Ref<platform::Text> LCTimeText;
    platform::Ref<platform::Text> CashText;
    platform::Ref<platform::Text> TotalCash;
    Object DoubleReward;  // the double-reward offer on the complete screen
    std::array<platform::Ref<platform::Button>, 3> VehicleInput;  // touch, wheel, tilt
};

}  // namespace stunt::game
