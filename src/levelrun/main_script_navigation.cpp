#include <string>

#include "ads/plugins_initialization.h"
#include "audio/sound_manager.h"
#include "core/data_storage.h"
#include "core/saturating_add.h"
#include "levelrun/main_script.h"
#include "levelrun/time_system.h"
#include "platform/scene/engine.h"
#include "platform/services/ads.h"

namespace stunt::game {
namespace {

constexpr float kFreezeDelay = 0.2f;  // the world moves on briefly with the HUD already gone
constexpr float kRateUsHideDelay = 0.1f;
constexpr int kResumeAdPlacement = 4;
constexpr int kHomeAdPlacement = 3;

void Show(const MainScript::Object& object, bool show) {
    if (object) object->SetActive(show);
}

void Sound(bool on) {
    if (SoundManager* sound = SoundManager::Instance()) sound->SoundHandling(on);
}

// The way out of a level: a frozen time scale must not follow the player into the next scene,
// and the banner belongs to this one.
void Leave(platform::Engine& engine) {
    engine.time().SetTimeScale(1);
    if (!PluginsInitialization::isPluginInitialized) return;
    if (platform::Ads* ads = platform::Ads::Present(engine)) ads->HideBanner();
}

// The store and more-apps pages are configured in the ad service.
void OpenAdsAddress(platform::Engine& engine, std::string (platform::Ads::*address)() const,
                    const char* what) {
    platform::Ads* ads = platform::Ads::Present(engine);
    if (!ads) {
        engine.log().Info(std::string("No ad service; no ") + what + " page to open");
        return;
    }
    const std::string url = (ads->*address)();
    if (url.empty()) {
        engine.log().Info(std::string("No ") + what + " address configured");
        return;
    }
    if (!engine.urlOpener().Open(url)) engine.log().Info("Could not open " + url);
}

}  // namespace

void MainScript::PauseButton() {
    // The clock stops now, so the remaining time does not run on during the freeze delay.
    TimeSystem::check = false;
    Show(CanvasObj.GamePlayScreen, false);
    Show(CanvasObj.PauseScreen, true);
    // A resume countdown under way would otherwise end the pause behind the pause menu.
    Show(CanvasObj.ResumeCount, false);
    Sound(false);
    DataStorage::IsPause = true;
    Invoke(&MainScript::delay, kFreezeDelay);
}

void MainScript::delay() {
    engine().time().SetTimeScale(0);
}

void MainScript::ResumeButton(bool Ad) {
    Show(CanvasObj.GamePlayScreen, true);
    Show(CanvasObj.PauseScreen, false);
    // Its countdown runs on real time, so it ends although the world is still frozen.
    Show(CanvasObj.ResumeCount, true);
    if (Ad) ShowAd(kResumeAdPlacement);
}

void MainScript::ActualResume() {
    engine().time().SetTimeScale(1);
    Sound(true);
    Show(CanvasObj.ResumeCount, false);
    TimeSystem::check = true;
    DataStorage::IsPause = false;
}

void MainScript::ShowAd(int index) {
    platform::Ads* ads = platform::Ads::Present(engine());
    if (!PluginsInitialization::isPluginInitialized || !ads) {
        engine().log().Info("Plugin not initilized...");
        return;
    }
    ads->ShowInterstitial(index);
}

void MainScript::HomeButton(bool Ad) {
    Leave(engine());
    if (Ad) ShowAd(kHomeAdPlacement);
    engine().LoadScene("MainMenu");
}

void MainScript::RestartButton(bool /*Ad*/) {
    Leave(engine());
    engine().LoadScene("GamePlay");
}

void MainScript::NextLevelButton() {
    Leave(engine());
    // After these levels the next one may want another environment.
    const int level = DataStorage::current_level;
    const char* scene = (level == 6 || level == 9) ? "EnvSelection" : "Selection";
    DataStorage::current_level = SaturatingAdd(level, 1);
    engine().LoadScene(scene);
}

void MainScript::ModeSelection() {
    engine().time().SetTimeScale(1);
    engine().LoadScene("ModeSelection");
}

void MainScript::RateUsButton() {
    OpenAdsAddress(engine(), &platform::Ads::RateUsUrl, "rating");
    RateUsClose();
}

void MainScript::RateUsClose() {
    // Back to the result screen, which sends its completion event again.
    if (DataStorage::level_complete) levelCompleteScreen(0);
    StartRoutine(WaitAndActive(kRateUsHideDelay, CanvasObj.RateUsScreen, false));
}

void MainScript::MoreAppsButton() {
    OpenAdsAddress(engine(), &platform::Ads::MoreAppsUrl, "more-apps");
}

}  // namespace stunt::game
