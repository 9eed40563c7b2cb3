#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "levelrun/level_data.h"
#include "levelrun/texture_data.h"
#include "levelrun/ui_obj.h"
#include "platform/media/material.h"
#include "platform/scene/component.h"
#include "platform/scene/event_list.h"
#include "platform/scene/game_object.h"
#include "platform/scene/math.h"
#include "platform/scene/ref.h"
#include "platform/scene/routine.h"
#include "platform/scene/static_registry.h"
#include "platform/vehicle/chase_camera.h"
#include "presentation/player_vehicle.h"

namespace stunt::game {

class VehicleController;

// The controller of the gameplay scene: it holds the scene's references and the state of the
// level being driven, sets the chosen level up, starts the run, and serves the track elements,
// widgets and buttons, which reach it through Instance().
class MainScript : public platform::Component, public PlayerVehicleSource {
  public:
    using Object = platform::Ref<platform::GameObject>;

    int TestLevelId = 0;  // designer values; nothing reads them
    int TestVehicleId = 0;
    int TestEnvId = 0;
    UIObj CanvasObj;
    std::vector<LevelData> GameThings;  // indexed by DataStorage::current_level
    std::vector<Object> AllPlayers;     // indexed by DataStorage::current_vehicle
    Object Player;                      // the vehicle in use, chosen at creation
    platform::Ref<platform::ChaseCamera> Camera;
    Object Environment;  // scenery of the level indices below 20
    Object Mcamera;      // the main camera's object
    std::uint32_t GroundCheckMask = 0;
    Object PreviousCheckPoint;  // respawn pose; moved by checkpoints
    bool IsJumping = false;
    platform::Vec3 RayHitPoint{};
    float health = 100;
    platform::MaterialPtr StairsSky;
    std::vector<platform::MaterialPtr> SkyBox;  // sky of environments 0, 1, 2
    platform::MaterialPtr skyBox_material;
    std::vector<platform::TexturePtr> cubemaps;
    Object modeunlockedpanel;
    platform::MaterialPtr trackMaterial;
    platform::MaterialPtr platformMaterial;
    platform::MaterialPtr circularMaterial;
    platform::MaterialPtr pipeMaterial;
    platform::MaterialPtr pipe2Material;
    platform::MaterialPtr rampMaterial;
    platform::MaterialPtr ramp2Material;
    std::vector<TextureData> textureData;  // one set per environment 0, 1, 2
    platform::EventList<> OC;              // raised 2 s into the parking-finish glide
    Object CampPos;                        // where the parking-finish glide goes

    // The scene's controller: the cached one, or the first active one of the loaded scenes.
    static MainScript* Instance();

    void OnCreate() override;
    void Start() override;
    void Update() override;

    // ---- set-up and start of the run ----
    void SetupGame();
    void StartGame();
    void RotateSky();
    void CarControl(int value);
    void ControlPanel(bool show);
    void UpdateEnvironmentTextures(int index);

    // ---- completion, failure, rewards ----
    // One ending per run: the first outcome holds. Whether a completion now would end the run:
    // nothing has ended it yet, or only a failure raised on this same frame, which gives way.
    bool MayComplete() const;
    void OnLevelComplete(float t);
    void OnLevelFail(const std::string& reason, float t);
    void AddReward();
    void DoubleReward();
    void levelCompleteScreen(float t);
    platform::Routine WaitAndActive(float seconds, Object object, bool show);

    // ---- second chances ----
    void ReSpawnByVideo();
    void ReSpawnAfterVideo();
    void ReHealthByVideo();
    void ReHealthAfterVideo();
    void GetMoreTime();
    void TimeRewardedPanel();
    platform::Routine waitForSound(bool on, float seconds);
    void WatchVideoClose();
    void RespawnWatchVideoClose();
    void ReHealthWatchVideoClose();
    void FailureToShow();

    // ---- jump ramps ----
    // Fixed camera for the jump (true); third person again at its end (false), unless the level
    // was completed meanwhile.
    void JumpAction(bool Action);

    // ---- environment dressing ----
    // End of a parking level: the main camera glides to CampPos with the vehicle camera
    // off, and OC is raised 2 s later. Started on the controller by the parking bay.
    platform::Routine stairsFinish();

    // ---- pause, resume and navigation ----
    // The clock stops at once; the world freezes 0.2 s later (delay).
    void PauseButton();
    void delay();
    // Shows the resume countdown, which runs in real time and ends in ActualResume.
    void ResumeButton(bool Ad);
    void ActualResume();
    void ShowAd(int index);
    // Every way out resets the time scale, so the next scene is not frozen.
    void HomeButton(bool Ad);
    void RestartButton(bool Ad);
    void NextLevelButton();
    void ModeSelection();
    void RateUsButton();
    void RateUsClose();
    void MoreAppsButton();

    // Respawns used in this run (read by tests and the HUD's debug views).
    int respawnsUsed() const { return reSpawnCount; }
    platform::Ref<platform::GameObject> PlayerVehicle() const override { return Player; }
    // The vehicle controller of Player, if it has one.
    VehicleController* PlayerController() const;

  private:
    static platform::Ref<MainScript> instance;

    const LevelData* CurrentLevelData() const;
    // The parts of SetupGame, in its order.
    bool ChooseLevel();  // false when the scene has no level to play
    void ResetRun(const LevelData& L);
    void SetUpScenery(int level, const LevelData& L);
    void ShowOnlyLevel(int level);
    // Display number of the current level in event names (1 to 20 in mode 0, 1 to 10 in mode 1).
    static int DisplayNumber();
    void Freeze(bool frozen);
    void ChaseView();
    // A failure of this frame, kept so that a completion of the same frame can withdraw it.
    struct Failure {
        std::uint64_t frame = 0;
        Object offer;  // the second-chance screen it opened, if any
        platform::RoutineId sound = 0;
        bool frozen = false;
        platform::Vec3 velocity, spin;  // the vehicle's, before the freeze
    };
    void NoteFailure(Object offer);
    void FreezeForOffer();
    void WithdrawFailure();
    Failure failure_;

    int Skytemp = 0;
    int reSpawnCount = 0;
    bool StairsFisinishCamera = false;

    // Its statics, in the process-wide list: a fresh run puts them back.
    static const platform::StaticRegistry::Join statics_;
};

}  // namespace stunt::game
