#include "levelrun/level_complete_ui.h"

#include "ads/plugins_initialization.h"
#include "ads/rate_us_control.h"
#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "platform/scene/engine.h"
#include "platform/services/ads.h"
#include "presentation/copy_active.h"

namespace stunt::game {
namespace {

constexpr int kPlacement = 5;  // the doubled reward's video, and the interstitial if declined
constexpr float kOfferDelay = 1;

void Show(const LevelCompleteUI::Object& object, bool show) {
    if (object) object->SetActive(show);
}

// Asked once, after the third stunt level and the ninth level of the second mode.
bool RateUsDue() {
    const int level = DataStorage::current_level;
    return DataStorage::Rating() == 0 && (level == 8 || level == 12);
}

}  // namespace

void LevelCompleteUI::OnCreate() {
    Show(CompleteScreen, true);
    Show(Buttons, false);
    Show(RateUsScreen, false);
    Show(DoubleReward, false);
}

void LevelCompleteUI::OpenDoubleReward() {
    // Availability is asked whether or not the ad service has reported its start.
    platform::Ads* ads = platform::Ads::Present(engine());
    if (ads && ads->RewardedAvailable(kPlacement)) {
        StartRoutine(WaitAndActive(kOfferDelay, CompleteScreen, false));
        StartRoutine(WaitAndActive(kOfferDelay, DoubleReward, true));
        return;
    }
    Show(CompleteScreen, true);
    DoubleNoThanks();
}

void LevelCompleteUI::DoubleNoThanks() {
    if (PluginsInitialization::isPluginInitialized) {
        if (platform::Ads* ads = platform::Ads::Present(engine()))
            ads->ShowInterstitial(kPlacement);
    }
    OpenCompleteButtons();
}

void LevelCompleteUI::OpenCompleteButtons() {
    Show(CompleteScreen, true);
    Show(DoubleReward, false);
    Show(Buttons, true);
}

void LevelCompleteUI::ButtonPress(const std::string& name) {
    PressedButton = name;
    ShowOffer();
}

void LevelCompleteUI::ShowOffer() {
    Show(CompleteScreen, false);
    if (RateUsDue()) {
        Show(RateUsScreen, true);  // the dialog comes back through OfferClose
        return;
    }
    OfferClose();
}

void LevelCompleteUI::OfferClose() {
    Show(RateUsScreen, false);
    const bool next = PressedButton == "Next";
    const bool restart = PressedButton == "ReStart";
    const bool home = PressedButton == "Home";
    if (!next && !restart && !home) return;
    if (auto* copy = gameObject().GetComponent<CopyActive>(); copy && copy->target)
        engine().Destroy(*copy->target);
    MainScript* main = MainScript::Instance();
    if (!main) {
        engine().log().Error("No level run controller; the " + PressedButton +
                             " button does nothing");
        return;
    }
    if (next) main->NextLevelButton();
    if (restart) main->RestartButton(false);
    if (home) main->HomeButton(false);
}

platform::Routine LevelCompleteUI::WaitAndActive(float seconds, Object object, bool show) {
    co_await platform::WaitForSeconds{seconds};
    Show(object, show);
}

void ConnectRateUsDialog(RateUsControl& dialog) {
    // The listeners look the controller and the screen up when raised, as the scene may change.
    platform::Ref<RateUsControl> self(&dialog);
    dialog.Rated.AddListener([self](bool store_page) {
        MainScript* main = MainScript::Instance();
        if (!main) {
            if (self)
                self->engine().log().Error("No level run controller; the rating opens no page");
            return;
        }
        if (store_page) main->RateUsButton();
        if (DataStorage::level_complete) main->levelCompleteScreen(0);
    });
    dialog.Closed.AddListener([self] {
        if (!self) return;
        // The shown screen first; a hidden one still carries the pressed button.
        auto* screen = self->engine().FindObjectOfType<LevelCompleteUI>();
        if (!screen) screen = self->engine().FindObjectOfType<LevelCompleteUI>(true);
        if (screen) {
            screen->OfferClose();
        } else {
            self->engine().log().Error("No level-complete screen to hand back to");
        }
    });
}

}  // namespace stunt::game
