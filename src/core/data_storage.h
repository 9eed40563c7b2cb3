#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/milestone_report.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/static_registry.h"

namespace stunt::game {

// The saved progress and settings of the game, one typed static operation per preference key,
// and the values the scenes share while the app runs. Getters read 0 for a key never written;
// setters write at once. As a component it lives on the store object that survives scene loads.
//
// Every key of the game, with its type and who writes it (absent keys read 0):
//   "CurrentMode" int    mode chosen (0 stunt, 1 second mode)   mode selection
//   "CurrentEnv" int     environment chosen (0 to 2)            environment selection
//   "CurrentVehicle" int vehicle last confirmed                 vehicle selection
//   "Level" int          highest unlocked mode-0 level, index - 10 (0 to 19)
//   "Level2" int         highest unlocked mode-1 level index (0 to 9)
//   "Stars <index>" int  3 once that level index (0 to 29) is completed
//   "Mode2Availability"  int 1 once mode 1 is open
//   "Cash" int, "XP" int the player's cash and experience
//   "Bus <n>" int        1 when vehicle n is owned (vehicle 0 always, 2 from the start)
//   "upgrade <n>" int    1 when vehicle n is upgraded
//   "Sound" float, "Music" float  volumes 0 to 1 (0.5 when first created here)
//   "DrivingInput" int   0 touch buttons, 1 steering wheel, 2 tilt
//   "Rate_Us" int        1 once the player rated the game
//   "achievement8" int   1 once the cash milestone was accepted
//   "achievement10" int  1 once the all-vehicles milestone was accepted (vehicle selection)
//   "NewWorld2", "NewWorld6" int  1 once environment 1 / 2 was announced (environment selection)
//   "UserConsent" int    1 once the player agreed; "NoAdsAllow" int 1 after declining (consent)
//   "weeklyUpdate" int   day of month of the last promotion refresh; "DailyCounter" int its
//                        refresh counter, whose presence marks the first check (promotion pack)
//   "adImageLoadSequence" int  last promotion picture shown in sequence mode (promotion button)
//   "BestTime <index>" float  the fastest time taken on that level index, in seconds; written
//                        only when a completion beats it (the ghost race)
// The daily-reward service keeps its own keys in the same store.
class DataStorage : public platform::Component {
  public:
    // Cash at or above this reports the cash milestone.
    static constexpr std::int32_t kCashMilestone = 500000;
    // XP granted when the social service accepts a milestone score.
    static constexpr std::int32_t kMilestoneScore = 1000;
    // The score step shared by the milestones: reports kMilestoneScore to the leaderboard and,
    // once accepted, writes "SuccessScoreLeaderBoard" and adds the score to "XP".
    static void ReportMilestoneScore();

    static platform::Ref<DataStorage> instance;
    static int current_level;
    static int current_vehicle;
    static bool level_complete;
    static bool Level_Fail;
    static bool IsPause;
    static bool InBrakezone;
    static bool AutoBraking;

    void OnCreate() override;

    static int CurrentMode();
    static void CurrentMode(int value);
    static int Current_Env();
    static void Current_Env(int value);
    static int CurrentVehicle();
    static void CurrentVehicle(int value);

    static void Level(int level);
    static int Level();
    static void Level2(int level);
    static int Level2();
    static void Stars(int level_number, int count);
    static int Stars(int level_number);
    static void Mode2Availability(int value);
    static int Mode2Availability();
    // Writes the cash, then reports the cash milestone when it is reached.
    static void Cash(int value);
    static int Cash();
    static void XP(int value);
    static int XP();
    static void VehicleStatus(int car_number, int value);
    static int VehicleStatus(int car_number);
    static void UpgradeStatus(int car_number, int value);
    static int UpgradeStatus(int car_number);
    static void SoundVolume(float temp);
    static float SoundVolume();
    static void MusicVolume(float temp);
    static float MusicVolume();
    static void Rating(int value);
    static int Rating();
    static void DrivingSelection(int value);
    static int DrivingSelection();
    // Nothing until a completion of the level has been timed (a stored value that is not a
    // positive time counts as none).
    static std::optional<float> BestTime(int level_number);
    static void BestTime(int level_number, float seconds);

    // Clears the level-run flags at every level set-up; the chosen level and vehicle stay.
    static void ResetAll();

    // Composed keys: the prefix (ending in a blank) and the number in decimal.
    static std::string VehicleKey(int car_number) { return "Bus " + std::to_string(car_number); }
    static std::string UpgradeKey(int car_number) {
        return "upgrade " + std::to_string(car_number);
    }
    static std::string StarsKey(int level_number) {
        return "Stars " + std::to_string(level_number);
    }
    static std::string BestTimeKey(int level_number) {
        return "BestTime " + std::to_string(level_number);
    }

  private:
    static void ReportCashMilestone();
    static void OnCashMilestoneAnswered(bool success);

    static MilestoneReport cash_milestone_;

    // Its statics, in the process-wide list: a fresh run puts them back.
    static const platform::StaticRegistry::Join statics_;
};

}  // namespace stunt::game
