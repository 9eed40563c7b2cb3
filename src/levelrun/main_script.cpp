#include "levelrun/main_script.h"

#include <cmath>

#include <cstddef>
#include <cstdint>
#include <string>

#include "ads/icon_ad_slot.h"
#include "analytics/analytics_event.h"
#include "audio/sound_manager.h"
#include "core/data_storage.h"
#include "core/saturating_add.h"
#include "levelrun/ghost_race.h"
#include "levelrun/level_properties.h"
#include "levelrun/time_system.h"
#include "levelrun/vehicle_controller.h"
#include "platform/media/camera.h"
#include "platform/media/widgets.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "presentation/cash_increment.h"

namespace stunt::game {
namespace {

using Object = MainScript::Object;

constexpr int kFirstStuntLevel = 10;  // mode 0 uses the indices 10 to 29
constexpr int kLastStuntLevel = 29;
constexpr int kLastSecondModeLevel = 9;  // mode 1 uses 0 to 9
constexpr int kModeUnlockLevel = 19;     // the tenth stunt level opens mode 1
constexpr int kEnvironmentLevels = 20;   // the scenery serves the levels below this index
constexpr int kLowMemoryMB = 2024;       // sic: not 2048
constexpr float kLowMemoryFarClip = 300;
constexpr float kMoreTime = 120;
constexpr float kFullHealth = 100;
constexpr float kOfferMinimumRun = 15;  // seconds used before a fall gets an offer
constexpr float kFreeRespawnDelay = 0.1f;
constexpr float kOfferHideDelay = 0.1f;
constexpr float kSoundDelay = 1;

bool StuntMode() {
    return DataStorage::CurrentMode() == 0;
}

void Show(const Object& object, bool show) {
    if (object) object->SetActive(show);
}

void SetText(const platform::Ref<platform::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

template <class T>
const T* At(const std::vector<T>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

std::string Cash(int amount) {
    return std::to_string(amount) + "$";
}

// Counts the text's new amount up from zero, without the counter's completion event.
void RestartCounter(const platform::Ref<platform::Text>& label) {
    if (!label) return;
    auto* counter = label->GetComponent<CashIncrement>();
    if (!counter) return;
    counter->Start();
    counter->Action(true);
    counter->Reward = true;
}

void SetFarClip(const Object& camera_object, float far) {
    if (!camera_object) return;
    if (auto* camera = camera_object->GetComponent<platform::Camera>()) camera->farClipPlane = far;
}

}  // namespace

platform::Ref<MainScript> MainScript::instance;

const platform::StaticRegistry::Join MainScript::statics_{
    {"MainScript.instance", instance},
};

MainScript* MainScript::Instance() {
    return platform::CachedInstance(instance);
}

VehicleController* MainScript::PlayerController() const {
    return Player ? Player->GetComponent<VehicleController>() : nullptr;
}

const LevelData* MainScript::CurrentLevelData() const {
    return At(GameThings, DataStorage::current_level);
}

int MainScript::DisplayNumber() {
    return StuntMode() ? DataStorage::current_level - 9 : DataStorage::current_level + 1;
}

// ---- creation and set-up ----

void MainScript::OnCreate() {
    platform::VehicleControllerSettings::Of(engine()).controllerType =
        platform::ControllerType::Mobile;
    const Object* chosen = At(AllPlayers, DataStorage::current_vehicle);
    if (!chosen) {
        engine().log().Error("No vehicle " + std::to_string(DataStorage::current_vehicle) +
                             " in this scene");
    }
    Player = chosen ? *chosen : Object();
    for (const Object& vehicle : AllPlayers)
        Show(vehicle, chosen && vehicle == *chosen);
}

void MainScript::Start() {
    engine().time().SetTimeScale(1);
    SetupGame();
    for (IconAdSlot* slot : engine().FindObjectsOfType<IconAdSlot>(true)) {
        if (slot->gameObject().activeSelf()) slot->ForceDisable();
    }
}

// The steps of the set-up keep their numbers, so that a step can be found by its place; the
// order matters where a later step overrides an earlier one (the far plane: 10, then 12).
void MainScript::SetupGame() {
    if (!ChooseLevel()) return;
    const int level = DataStorage::current_level;
    const LevelData& L = *CurrentLevelData();
    ResetRun(L);             // 1 to 7
    SetUpScenery(level, L);  // 8 to 10
    // 11. The run's music and vehicle sound start at the volumes saved in the settings.
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->MusicHandling(true);
        sound->SoundHandling(true);
    }
    ShowOnlyLevel(level);  // 12
    // 13. One start event per level played, so that drop-offs show per level and mode.
    LogAnalyticsEvent(engine(), (StuntMode() ? "GP_LvlSt_StntMod_LNo_" : "GP_LvlSt_DragMod_LNo_") +
                                    std::to_string(DisplayNumber()));
    // 14. The run's flags (complete, failed, paused, in a brake zone) are statics that outlive
    // the scene, so a restart would start with the last run's.
    DataStorage::ResetAll();
}

bool MainScript::ChooseLevel() {
    if (CurrentLevelData()) return true;
    // A stale or broken level choice plays the mode's first level rather than nothing.
    int fallback = StuntMode() ? kFirstStuntLevel : 0;
    engine().log().Error("No level " + std::to_string(DataStorage::current_level) +
                         " in this scene; playing level " + std::to_string(fallback));
    DataStorage::current_level = fallback;
    if (CurrentLevelData()) return true;
    engine().log().Error("The level list has no level " + std::to_string(fallback));
    return false;
}

void MainScript::ResetRun(const LevelData& L) {
    // 1. The limit is loaded but runs only from StartGame: the countdown costs no time.
    TimeSystem::Reset();
    TimeSystem::SetTime(static_cast<float>(L.Time));
    TimeSystem::check = false;
    // 2. The scheme saved in the menu, so that the HUD's scheme buttons show the one in use.
    CarControl(DataStorage::DrivingSelection());
    // 3, 4. The vehicle waits at the level's start, which is also where a fall respawns it
    // until a checkpoint moves that point on.
    if (Player && L.StartingPosition) {
        const platform::Transform& start = L.StartingPosition->transform();
        Player->transform().SetPositionAndRotation(start.position(), start.rotation());
    }
    PreviousCheckPoint = L.StartingPosition;
    // 5. No screen until the countdown ends: StartGame shows the HUD.
    Show(CanvasObj.ParkingUI, false);
    Show(CanvasObj.GamePlayScreen, false);
    Show(CanvasObj.ResumeCount, false);
    // 6. A new run: no respawns used, full health, on the ground.
    reSpawnCount = 0;
    health = kFullHealth;
    IsJumping = false;
    // 7. The engine stays off through the countdown, so the vehicle waits at the start;
    // StartGame starts it.
    if (VehicleController* controller = PlayerController()) {
        controller->engineRunning = false;
        controller->throttleInput = 0;
    }
}

void MainScript::SetUpScenery(int level, const LevelData& L) {
    // 8. The close scenery is built around the tracks of the first levels only.
    Show(Environment, level < kEnvironmentLevels);
    // 9. The saved environment picks the sky and the track's textures.
    const int env = DataStorage::Current_Env();
    if (env >= 0 && env <= 2) {
        if (const platform::MaterialPtr* sky = At(SkyBox, env))
            engine().renderSettings().skybox = *sky;
        UpdateEnvironmentTextures(env);
    } else if (env == 3) {
        if (skyBox_material && At(cubemaps, 2)) skyBox_material->SetTexture("_Tex", cubemaps[2]);
    }
    // 10. The game's levels (up to 29) share one sky cube map, which overrides step 9's; a level
    // from 30 on (none today) sets up its own environment and far plane.
    if (level <= kLastStuntLevel) {
        if (skyBox_material && At(cubemaps, 1)) skyBox_material->SetTexture("_Tex", cubemaps[1]);
    } else {
        if (L.Obj) {
            if (auto* props = L.Obj->GetComponent<LevelProperties>()) props->SetUpEnv(env);
        }
        if (env == 0 || env == 1) SetFarClip(Mcamera, 2000);
        if (env == 2) SetFarClip(Mcamera, 30000);
    }
}

void MainScript::ShowOnlyLevel(int level) {
    // 12. Every level's track is in the scene; only the one played is shown. The memory rule
    // comes after step 10, so that a small device draws near whatever the environment asked.
    for (std::size_t i = 0; i < GameThings.size(); ++i) {
        if (static_cast<int>(i) == level) {
            Show(GameThings[i].Obj, true);
            if (engine().device().systemMemoryMB() <= kLowMemoryMB)
                SetFarClip(Mcamera, kLowMemoryFarClip);
        } else {
            Show(GameThings[i].Obj, false);
        }
    }
}

void MainScript::StartGame() {
    TimeSystem::check = true;
    Show(CanvasObj.GamePlayScreen, true);
    if (VehicleController* controller = PlayerController()) controller->StartEngineDelayed();
}

void MainScript::CarControl(int value) {
    if (value >= 0 && value <= 2) {
        platform::VehicleControllerSettings::Of(engine()).mobileInputScheme =
            static_cast<platform::MobileInputScheme>(value);
        for (int i = 0; i < 3; ++i) {
            const auto& button = CanvasObj.VehicleInput[static_cast<std::size_t>(i)];
            if (button) button->interactable = i != value;
        }
    }
    DataStorage::DrivingSelection(value);
}

void MainScript::ControlPanel(bool show) {
    Show(CanvasObj.GamePlayScreen, show);
}

// ---- per frame ----

void MainScript::Update() {
    TimeSystem::UpdateTime();
    RotateSky();
    if (CanvasObj.canvas2) {
        bool hud = CanvasObj.GamePlayScreen && CanvasObj.GamePlayScreen->activeInHierarchy();
        CanvasObj.canvas2->SetActive(hud);
    }
    if (StairsFisinishCamera && Mcamera && CampPos) {
        // The gap shrinks by e^(-1) each second of game time, at any frame rate: the glide slows
        // and never arrives.
        float factor = 1.0f - std::exp(-engine().time().deltaTime());
        platform::Transform& camera = Mcamera->transform();
        const platform::Transform& target = CampPos->transform();
        camera.SetPosition(platform::Lerp(camera.position(), target.position(), factor));
        camera.SetRotation(platform::Slerp(camera.rotation(), target.rotation(), factor));
    }
}

void MainScript::RotateSky() {
    if (DataStorage::Current_Env() != 1) return;
    // One degree per second of play.
    if (const platform::MaterialPtr& sky = engine().renderSettings().skybox)
        sky->SetFloat("_Rotation", engine().time().time());
}

// ---- completion, failure, rewards ----

void MainScript::OnLevelComplete(float t) {
    if (!MayComplete()) return;
    if (DataStorage::Level_Fail) WithdrawFailure();
    TimeSystem::check = false;
    const int level = DataStorage::current_level;
    // The next level opens only when this one was the furthest reached (a replay opens nothing),
    // and the last level of a mode has no next.
    if (StuntMode()) {
        // In 64 bits: the stored value is read from disk and may be anything.
        if (static_cast<std::int64_t>(DataStorage::Level()) + kFirstStuntLevel == level &&
            level != kLastStuntLevel)
            DataStorage::Level(DataStorage::Level() + 1);
    } else if (DataStorage::CurrentMode() == 1) {
        if (DataStorage::Level2() == level && level != kLastSecondModeLevel)
            DataStorage::Level2(DataStorage::Level2() + 1);
    }
    DataStorage::level_complete = true;
    DataStorage::Stars(level, 3);
    Show(CanvasObj.GamePlayScreen, false);
    TimeSystem::timeConsume();
    if (GhostRace* ghost = GhostRace::Instance()) ghost->LevelCompleted();
    AddReward();
    levelCompleteScreen(t);
    // The engine would otherwise run on under the result screen.
    if (VehicleController* controller = PlayerController()) controller->SetAudioVolume(0);
}

void MainScript::AddReward() {
    const LevelData* L = CurrentLevelData();
    const int reward = L ? L->RewardCash : 0;
    SetText(CanvasObj.CashText, Cash(reward));
    DataStorage::Cash(SaturatingAdd(DataStorage::Cash(), reward));
    SetText(CanvasObj.TotalCash, Cash(DataStorage::Cash()));
}

void MainScript::DoubleReward() {
    const LevelData* L = CurrentLevelData();
    const int reward = L ? L->RewardCash : 0;
    Show(CanvasObj.DoubleReward, false);
    SetText(CanvasObj.CashText, Cash(SaturatingAdd(reward, reward)));
    RestartCounter(CanvasObj.CashText);
    DataStorage::Cash(SaturatingAdd(DataStorage::Cash(), reward));
    SetText(CanvasObj.TotalCash, Cash(DataStorage::Cash()));
    RestartCounter(CanvasObj.TotalCash);
}

void MainScript::levelCompleteScreen(float t) {
    const int level = DataStorage::current_level;
    Object screen = CanvasObj.LevelCompleteScreen;
    std::string event;
    // Milestones get their own screen in place of the usual one: the level that opens the second
    // mode, and the last level of each mode.
    if (StuntMode()) {
        if (level == kModeUnlockLevel) {
            DataStorage::Mode2Availability(1);
            screen = modeunlockedpanel;
        } else if (level == kLastStuntLevel) {
            screen = CanvasObj.StuntModeComplete;
        }
        event = "GP_LvlComp_StntMod_LNo_";
    } else {
        if (level == kLastSecondModeLevel) screen = CanvasObj.AllLevelComplete;
        event = "GP_LvlComp_DragMod_LNo_";
    }
    StartRoutine(WaitAndActive(t, screen, true));
    LogAnalyticsEvent(engine(), event + std::to_string(DisplayNumber()));
}

void MainScript::OnLevelFail(const std::string& reason, float t) {
    TimeSystem::check = false;
    Show(CanvasObj.GamePlayScreen, false);
    if (reason == "Time Up") Show(CanvasObj.failGuid[0], true);
    if (reason == "Low Health") Show(CanvasObj.failGuid[1], true);
    if (reason == "On Fall") Show(CanvasObj.failGuid[2], true);
    if (VehicleController* controller = PlayerController()) controller->SetAudioVolume(0);
    if (SoundManager* sound = SoundManager::Instance()) sound->LevelFail();
    StartRoutine(WaitAndActive(t, CanvasObj.LevelFailScreen, true));
    LogAnalyticsEvent(engine(),
                      (StuntMode() ? "GP_LvlFail_StntMod_LNo_" : "GP_LvlFail_DragMod_LNo_") +
                          std::to_string(DisplayNumber()));
}

platform::Routine MainScript::WaitAndActive(float seconds, Object object, bool show) {
    co_await platform::WaitForSeconds{seconds};
    Show(object, show);
}

// ---- second chances ----

void MainScript::Freeze(bool frozen) {
    auto* body = Player ? Player->GetComponent<platform::Rigidbody>() : nullptr;
    if (!body) return;
    body->SetKinematic(frozen);
    if (frozen) body->SetVelocity({});
}

void MainScript::ChaseView() {
    // Looked up at each call: a jump ramp may have left the scene's chase camera in fixed mode.
    if (auto* chase = engine().FindObjectOfType<platform::ChaseCamera>())
        chase->SetMode(platform::ChaseCamera::Mode::ThirdPerson);
}

platform::Routine MainScript::waitForSound(bool on, float seconds) {
    co_await platform::WaitForSeconds{seconds};
    if (SoundManager* sound = SoundManager::Instance()) sound->SoundHandling(on);
}

void MainScript::ReSpawnByVideo() {
    if (DataStorage::level_complete || DataStorage::Level_Fail) return;
    DataStorage::Level_Fail = true;
    engine().log().Info("reSpawnCount: " + std::to_string(reSpawnCount));
    // What cannot be withdrawn (a respawn, a failed run) waits for a later frame and gives way to
    // a completion of this one.
    if (reSpawnCount == 0) {
        // The first fall of a run is forgiven: no screen, and the clock keeps running.
        NoteFailure({});
        Invoke(
            [this] {
                if (!DataStorage::level_complete) ReSpawnAfterVideo();
            },
            kFreeRespawnDelay);
    } else if (TimeSystem::timeConsumed() >= kOfferMinimumRun) {
        NoteFailure(CanvasObj.ReSpawnByVideoScreen);
        Show(CanvasObj.GamePlayScreen, false);
        Show(CanvasObj.ReSpawnByVideoScreen, true);
        FreezeForOffer();
        TimeSystem::check = false;
        failure_.sound = StartRoutine(waitForSound(false, kSoundDelay));
    } else {
        NoteFailure({});
        Invoke(
            [this] {
                if (!DataStorage::level_complete) RespawnWatchVideoClose();
            },
            0);
    }
}

void MainScript::ReSpawnAfterVideo() {
    TimeSystem::check = true;
    Show(CanvasObj.GamePlayScreen, true);
    Show(CanvasObj.ReSpawnByVideoScreen, false);
    StartRoutine(waitForSound(true, kSoundDelay));
    Freeze(false);
    if (Player && PreviousCheckPoint) {
        const platform::Transform& point = PreviousCheckPoint->transform();
        const platform::Vec3 angles = point.eulerAngles();
        // Pitch and heading, level; at rest, whatever spin the fall left.
        const platform::Quat pose = platform::Quat::Euler({angles.x, angles.y, 0});
        if (VehicleController* controller = PlayerController()) {
            // On its wheels on the surface under the point, even where the point sits in it.
            controller->PlaceAtRest(point.position(), pose);
        } else {
            Player->transform().SetPositionAndRotation(point.position(), pose);
        }
    }
    if (auto* body = Player ? Player->GetComponent<platform::Rigidbody>() : nullptr) {
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
    DataStorage::Level_Fail = false;
    ChaseView();
    LogAnalyticsEvent(engine(),
                      "GP_UserRespawnByAd_LNo_" + std::to_string(DataStorage::current_level));
    ++reSpawnCount;
}

void MainScript::TimeRewardedPanel() {
    if (DataStorage::level_complete || DataStorage::Level_Fail) return;
    NoteFailure(CanvasObj.WatchVideoScreen);
    Show(CanvasObj.GamePlayScreen, false);
    Show(CanvasObj.WatchVideoScreen, true);
    TimeSystem::check = false;
    failure_.sound = StartRoutine(waitForSound(false, kSoundDelay));
    DataStorage::Level_Fail = true;
    FreezeForOffer();
}

void MainScript::GetMoreTime() {
    TimeSystem::SetTime(kMoreTime);
    Show(CanvasObj.GamePlayScreen, true);
    Show(CanvasObj.WatchVideoScreen, false);
    StartRoutine(waitForSound(true, kSoundDelay));
    DataStorage::Level_Fail = false;
    ChaseView();
    Freeze(false);
    LogAnalyticsEvent(engine(),
                      "GP_UserGetTimeByAD_LNo_" + std::to_string(DataStorage::current_level));
}

void MainScript::ReHealthByVideo() {
    if (DataStorage::level_complete || DataStorage::Level_Fail) return;
    NoteFailure(CanvasObj.HealthVideo);
    Show(CanvasObj.GamePlayScreen, false);
    Show(CanvasObj.HealthVideo, true);
    DataStorage::Level_Fail = true;
    FreezeForOffer();
    TimeSystem::check = false;
    failure_.sound = StartRoutine(waitForSound(false, kSoundDelay));
}

void MainScript::ReHealthAfterVideo() {
    TimeSystem::check = true;
    Show(CanvasObj.GamePlayScreen, true);
    Show(CanvasObj.HealthVideo, false);
    StartRoutine(waitForSound(true, kSoundDelay));
    health = kFullHealth;
    if (CanvasObj.HealthBar) CanvasObj.HealthBar->fillAmount = 1;
    Freeze(false);
    DataStorage::Level_Fail = false;
    ChaseView();
    LogAnalyticsEvent(engine(),
                      "GP_UserGetHealthByAd_LNo_" + std::to_string(DataStorage::current_level));
}

void MainScript::WatchVideoClose() {
    OnLevelFail("Time Up", 0);
    StartRoutine(WaitAndActive(kOfferHideDelay, CanvasObj.WatchVideoScreen, false));
}

void MainScript::RespawnWatchVideoClose() {
    engine().log().Info("ButtonPressed");
    OnLevelFail("On Fall", 0);
    StartRoutine(WaitAndActive(kOfferHideDelay, CanvasObj.ReSpawnByVideoScreen, false));
}

void MainScript::ReHealthWatchVideoClose() {
    OnLevelFail("Low Health", 0);
    StartRoutine(WaitAndActive(kOfferHideDelay, CanvasObj.HealthVideo, false));
}

void MainScript::FailureToShow() {}

}  // namespace stunt::game
