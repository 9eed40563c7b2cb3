/*
 * Reads and writes the player's progress and settings in the current engine's preference store,
 * and defines the run flags that scenes share as statics. The accessors keep no copy of a stored
 * value, so a read after a write goes back to the store. Writing cash can also set off a chain:
 * the report passes through cash_milestone_ to the social service, and an accepted answer records
 * the achievement, reports the score and, once that is accepted too, adds XP. The static
 * operations need a current engine but no DataStorage object, while the defaults for a first start
 * are written by OnCreate.
 */
#include "core/data_storage.h"

#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "core/saturating_add.h"
#include "core/social_identifiers.h"
#include "platform/scene/engine.h"

namespace stunt::game {
namespace {

constexpr std::string_view kCurrentMode = "CurrentMode";
constexpr std::string_view kCurrentEnv = "CurrentEnv";
constexpr std::string_view kCurrentVehicle = "CurrentVehicle";
constexpr std::string_view kLevel = "Level";
constexpr std::string_view kLevel2 = "Level2";
constexpr std::string_view kMode2Availability = "Mode2Availability";
constexpr std::string_view kCash = "Cash";
constexpr std::string_view kXP = "XP";
constexpr std::string_view kSound = "Sound";
constexpr std::string_view kMusic = "Music";
constexpr std::string_view kRating = "Rate_Us";
constexpr std::string_view kDrivingInput = "DrivingInput";
constexpr std::string_view kCashAchievement = "achievement8";
constexpr float kDefaultVolume = 0.5f;

// Looked up on each call rather than kept, so the static operations follow whichever engine is
// current.
platform::PreferenceStore& Prefs() {
    return platform::Engine::Current().preferences();
}

void SetInt(std::string_view key, int value) {
    Prefs().SetInt(key, value);
}

int GetInt(std::string_view key) {
    return Prefs().GetInt(key, 0);
}

}  // namespace

platform::Ref<DataStorage> DataStorage::instance;
int DataStorage::current_level = 0;
int DataStorage::current_vehicle = 0;
bool DataStorage::level_complete = false;
bool DataStorage::Level_Fail = false;
bool DataStorage::IsPause = false;
bool DataStorage::InBrakezone = false;
bool DataStorage::AutoBraking = false;
MilestoneReport DataStorage::cash_milestone_;

// Stands below the statics it names: objects in one source file are initialised in order of
// definition, so they all exist by the time they are listed. A new static needs an entry here to
// be put back for a fresh run.
const platform::StaticRegistry::Join DataStorage::statics_{
    {"DataStorage.instance", instance},
    {"DataStorage.current_level", current_level},
    {"DataStorage.current_vehicle", current_vehicle},
    {"DataStorage.level_complete", level_complete},
    {"DataStorage.Level_Fail", Level_Fail},
    {"DataStorage.IsPause", IsPause},
    {"DataStorage.InBrakezone", InBrakezone},
    {"DataStorage.AutoBraking", AutoBraking},
    {"DataStorage.cash_milestone_", cash_milestone_},
};

void DataStorage::OnCreate() {
    // The first object to get here becomes the instance and outlives scene loads; one that arrives
    // with a later scene finds it set and destroys its own game object. Comparing with this keeps
    // the instance from destroying itself if it comes through again.
    if (instance && instance.get() != this) {
        engine().log().Info("Destroy duplicate instance");
        engine().Destroy(gameObject());
    } else {
        instance = this;
        engine().MarkPersistent(gameObject());
    }
    // Only a first start gets the default volumes: every store object of a later scene would
    // otherwise throw the player's settings away.
    platform::PreferenceStore& prefs = engine().preferences();
    if (!prefs.HasKey(kSound)) SoundVolume(kDefaultVolume);
    if (!prefs.HasKey(kMusic)) MusicVolume(kDefaultVolume);
    // Written on every pass, by duplicates too, because an absent key reads 0, which would mean
    // that vehicle 0 is not owned.
    VehicleStatus(0, 1);
}

int DataStorage::CurrentMode() {
    return GetInt(kCurrentMode);
}
void DataStorage::CurrentMode(int value) {
    SetInt(kCurrentMode, value);
}
int DataStorage::Current_Env() {
    return GetInt(kCurrentEnv);
}
void DataStorage::Current_Env(int value) {
    SetInt(kCurrentEnv, value);
}
int DataStorage::CurrentVehicle() {
    return GetInt(kCurrentVehicle);
}
void DataStorage::CurrentVehicle(int value) {
    SetInt(kCurrentVehicle, value);
}

void DataStorage::Level(int level) {
    SetInt(kLevel, level);
}
int DataStorage::Level() {
    return GetInt(kLevel);
}
void DataStorage::Level2(int level) {
    SetInt(kLevel2, level);
}
int DataStorage::Level2() {
    return GetInt(kLevel2);
}
std::optional<float> DataStorage::BestTime(int level_number) {
    const std::string key = BestTimeKey(level_number);
    if (!Prefs().HasKey(key)) return std::nullopt;
    const float seconds = Prefs().GetFloat(key);
    // A stored 0 or negative time would be a record that no run could beat. NaN needs the isfinite
    // test, since comparing it with 0 is false.
    if (!std::isfinite(seconds) || seconds <= 0) return std::nullopt;
    return seconds;
}

// Stores the time without comparing it, so the caller must first check that it beats the old one.
void DataStorage::BestTime(int level_number, float seconds) {
    Prefs().SetFloat(BestTimeKey(level_number), seconds);
}

void DataStorage::Stars(int level_number, int count) {
    SetInt(StarsKey(level_number), count);
}
int DataStorage::Stars(int level_number) {
    return GetInt(StarsKey(level_number));
}
void DataStorage::Mode2Availability(int value) {
    SetInt(kMode2Availability, value);
}
int DataStorage::Mode2Availability() {
    return GetInt(kMode2Availability);
}

// Takes the new total, not an amount to add. A total of 499999 stops at the first test; 500000
// goes on to the report unless the achievement is already recorded.
void DataStorage::Cash(int value) {
    SetInt(kCash, value);
    if (Cash() < kCashMilestone) return;
    // The flag becomes 1 only on acceptance, so after a refusal the next write at or above the
    // milestone tries again.
    if (GetInt(kCashAchievement) == 1) return;
    ReportCashMilestone();
}
int DataStorage::Cash() {
    return GetInt(kCash);
}
void DataStorage::XP(int value) {
    SetInt(kXP, value);
}
int DataStorage::XP() {
    return GetInt(kXP);
}

void DataStorage::VehicleStatus(int car_number, int value) {
    SetInt(VehicleKey(car_number), value);
}
int DataStorage::VehicleStatus(int car_number) {
    return GetInt(VehicleKey(car_number));
}
void DataStorage::UpgradeStatus(int car_number, int value) {
    SetInt(UpgradeKey(car_number), value);
}
int DataStorage::UpgradeStatus(int car_number) {
    return GetInt(UpgradeKey(car_number));
}

void DataStorage::SoundVolume(float temp) {
    Prefs().SetFloat(kSound, temp);
}
// Reads 0, which is silence, until OnCreate or a setter has stored a volume.
float DataStorage::SoundVolume() {
    return Prefs().GetFloat(kSound, 0.0f);
}
void DataStorage::MusicVolume(float temp) {
    Prefs().SetFloat(kMusic, temp);
}
float DataStorage::MusicVolume() {
    return Prefs().GetFloat(kMusic, 0.0f);
}

void DataStorage::Rating(int value) {
    SetInt(kRating, value);
}
int DataStorage::Rating() {
    return GetInt(kRating);
}
void DataStorage::DrivingSelection(int value) {
    SetInt(kDrivingInput, value);
}
int DataStorage::DrivingSelection() {
    return GetInt(kDrivingInput);
}

void DataStorage::ResetAll() {
    level_complete = false;
    Level_Fail = false;
    IsPause = false;
    InBrakezone = false;
    AutoBraking = true;
}

// Without a social service it returns before TrySend, so nothing is marked as outstanding and a
// later cash write can still report.
void DataStorage::ReportCashMilestone() {
    platform::Engine& engine = platform::Engine::Current();
    platform::Social* social = engine.social();
    if (!social) {
        engine.log().Info("No social service: the cash milestone is not reported");
        return;
    }
    // The result can be ignored: false here means that an earlier report is still waiting, and its
    // answer will settle the milestone.
    cash_milestone_.TrySend(
        [social](MilestoneReport::Done done) {
            social->ReportProgress(SocialIdentifiers::CashAchievement(), 100.0, std::move(done));
        },
        &DataStorage::OnCashMilestoneAnswered);
}

void DataStorage::OnCashMilestoneAnswered(bool success) {
    if (!success) {
        SetInt(kCashAchievement, 0);
        return;
    }
    // Recorded before the score step, so cash written from here on no longer starts another
    // report.
    SetInt(kCashAchievement, 1);
    ReportMilestoneScore();
}

void DataStorage::ReportMilestoneScore() {
    platform::Engine& engine = platform::Engine::Current();
    platform::Social* social = engine.social();
    if (!social) {
        engine.log().Info("No social service: the milestone score is not reported");
        return;
    }
    // The answer may come later, so the callback captures nothing and asks for the current engine
    // again.
    social->ReportScore(kMilestoneScore, SocialIdentifiers::Leaderboard(), [](bool success) {
        if (!success) return;
        platform::Engine::Current().log().Info("SuccessScoreLeaderBoard");
        // XP is read when the answer arrives, so what was earned during the wait counts: 2500 by
        // then becomes 3500. Near the 32-bit limit the sum stops there instead of wrapping.
        XP(SaturatingAdd(XP(), kMilestoneScore));
    });
}

}  // namespace stunt::game
