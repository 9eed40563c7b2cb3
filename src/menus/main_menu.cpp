/*
 * Runs the main menu's panels, its control setting and its links to outside screens, and pays out
 * the daily reward. OnCreate fills in missing volumes and connects the reward calendar; Start then
 * applies the stored control scheme and closes the side panels. Calendar calls find the menu
 * through Instance, and a claim goes to DailyRewardControll, which schedules a reminder through
 * NotificationCall before it grants cash or a vehicle. An absent ad, social, notification or
 * calendar service is logged and its step skipped.
 */
#include "menus/main_menu.h"

#include <chrono>
#include <string>

#include "core/data_storage.h"
#include "core/saturating_add.h"
#include "menus/menu_widgets.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_random.h"
#include "platform/services/ads.h"
#include "platform/services/daily_reward_calendar.h"
#include "platform/services/notifications.h"
#include "platform/vehicle/vehicle_controller.h"

namespace stunt::game {
namespace {

void Show(const MainMenu::Object& object, bool show) {
    if (object) object->SetActive(show);
}

// A setting that is present but empty also ends in the fallback, so the notification is never
// given an empty icon name unless the fallback is empty.
std::string IconSetting(platform::Engine& engine, std::string_view key, std::string_view fallback) {
    std::string value = engine.settings().GetString(key, fallback);
    if (!value.empty()) return value;
    engine.log().Info("Setting " + std::string(key) + " is empty: using " + std::string(fallback));
    return std::string(fallback);
}

}  // namespace

platform::Ref<MainMenu> MainMenu::instance;

const platform::StaticRegistry::Join MainMenu::statics_{
    {"MainMenu.instance", instance},
};

// Returns null when there is no current engine, no object named "Script" or no menu on that
// object, so callers must test the result.
MainMenu* MainMenu::Instance() {
    // A destroyed menu (its scene was unloaded) reads as empty and is looked up again.
    if (!instance) {
        platform::Engine* engine = platform::Engine::CurrentOrNull();
        platform::GameObject* script = engine ? engine->Find("Script") : nullptr;
        if (script) instance = script->GetComponent<MainMenu>();
    }
    return instance.get();
}

void MainMenu::OnCreate() {
    platform::PreferenceStore& store = engine().preferences();
    // The key's presence is tested, not its value, so a volume the player has set to 0 is kept.
    if (!store.HasKey("Music")) DataStorage::MusicVolume(kFirstMusicVolume);
    if (!store.HasKey("Sound")) DataStorage::SoundVolume(kFirstSoundVolume);
    ConnectDailyReward(engine());
}

void MainMenu::Start() {
    // Passing the stored choice back through the setter brings the vehicle settings and the
    // buttons in line with it.
    CarControl(DataStorage::DrivingSelection());
    Show(ExitPanal, false);
    Show(SettingsPanal, false);
    Invoke(&MainMenu::SignIn, 2.0f);
    HideMenuNativeAds(engine());
    Invoke(&MainMenu::deactivatenative, 5.0f);
}

void MainMenu::CarControl(int value) {
    // Both the cast and the button array cover just 0 to 2. Other values leave the scheme and
    // buttons as they are, but are still stored below.
    if (value >= 0 && value <= 2) {
        platform::VehicleControllerSettings::Of(engine()).mobileInputScheme =
            static_cast<platform::MobileInputScheme>(value);
        for (int i = 0; i < 3; ++i) {
            const auto& button = VehicleInput[static_cast<std::size_t>(i)];
            // The chosen scheme's button is disabled and the others enabled: with value 1, buttons
            // 0 and 2 can be pressed.
            if (button) button->interactable = i != value;
        }
    }
    DataStorage::DrivingSelection(value);
}

void MainMenu::PlayButton() {
    engine().LoadScene(engine().activeScene().buildIndex() + 1);
}

void MainMenu::SettingsButton() {
    Show(MainMenuPanal, false);
    Show(SettingsPanal, true);
}

void MainMenu::ExitButton() {
    Show(MainMenuPanal, false);
    Show(ExitPanal, true);
}

void MainMenu::QuitGameButton() {
    engine().Quit();
}

// Closes both side panels, whichever was open, so one handler serves settings and exit alike.
void MainMenu::Cencle() {
    Show(MainMenuPanal, true);
    Show(SettingsPanal, false);
    Show(ExitPanal, false);
}

void MainMenu::HelpButton() {
    Show(MainMenuPanal, false);
}

void MainMenu::MoreappButton() {
    OpenAdAddress("more-apps", &platform::Ads::MoreAppsUrl);
}

void MainMenu::RateUs() {
    OpenAdAddress("rate-us", &platform::Ads::RateUsUrl);
}

// Takes the getter instead of the address, because the address can be read only once a service is
// known to be present.
void MainMenu::OpenAdAddress(std::string_view what, std::string (platform::Ads::*address)() const) {
    platform::Ads* ads = platform::Ads::Present(engine());
    if (!ads) {
        engine().log().Info("No ad service: no " + std::string(what) + " address to open");
        return;
    }
    if (!engine().urlOpener().Open((ads->*address)()))
        engine().log().Info("The " + std::string(what) + " address could not be opened");
}

void MainMenu::LeaderBoard() {
    if (platform::Social* social = engine().social()) {
        social->ShowLeaderboardUI();
    } else {
        engine().log().Info("No social service: no leaderboard to show");
    }
}

void MainMenu::ShowAch() {
    if (platform::Social* social = engine().social()) {
        social->ShowAchievementsUI();
    } else {
        engine().log().Info("No social service: no achievements to show");
    }
}

// Sets the game clock to normal speed. Start schedules this two seconds after the menu opens.
void MainMenu::SignIn() {
    engine().time().SetTimeScale(1.0f);
}

void MainMenu::deactivatenative() {
    HideMenuNativeAds(engine());
}

void MainMenu::InitialCash() {
    // Replaces the stored cash; it does not add to it.
    DataStorage::Cash(kInitialCash);
}

// Grants the reward for one day. Days 1, 3, 5 and 7 add RewardAmount to the cash; days 2, 4, 6 and
// 8 set a vehicle's status to 1 and ignore the amount. Any other day grants nothing. A missing
// menu costs only the reminder, not the reward.
void MainMenu::DailyRewardControll(int day, int RewardAmount) {
    if (MainMenu* menu = Instance()) {
        menu->NotificationCall();
    } else {
        engine().log().Info("No main menu: no reminder scheduled");
    }
    switch (day) {
        case 1:
        case 3:
        case 5:
        case 7:
            // A huge configured amount must not wrap the cash into debt.
            DataStorage::Cash(SaturatingAdd(DataStorage::Cash(), RewardAmount));
            break;
        case 2:
        case 4:
            DataStorage::VehicleStatus(3, 1);
            break;
        case 6:
            DataStorage::VehicleStatus(5, 1);
            break;
        case 8:
            DataStorage::VehicleStatus(7, 1);
            break;
        default:
            break;
    }
    engine().log().Info("Day: " + std::to_string(day) +
                        " status: " + std::to_string(DataStorage::VehicleStatus(1)));
}

int MainMenu::PickReminder() {
    return randomSource ? randomSource() : platform::GameRandom::Of(engine()).Range(kReminderTexts);
}

void MainMenu::NotificationCall() {
    const int r = PickReminder();
    // The index may come from randomSource, and the list filled in the scene may be shorter than
    // four. With two texts, a pick of 3 ends here without a reminder.
    if (r < 0 || static_cast<std::size_t>(r) >= notificationString.size()) {
        engine().log().Info("No reminder text " + std::to_string(r) + ": no reminder scheduled");
        return;
    }
    auto* notifications = engine().Get<platform::Notifications>();
    if (!notifications) {
        engine().log().Info("No notification service: no reminder scheduled");
        return;
    }
    const notificationData& text = notificationString[static_cast<std::size_t>(r)];
    platform::LocalNotification n;
    n.title = text.Line1;
    n.text = text.Line2;
    n.small_icon = IconSetting(engine(), kSmallIconKey, kSmallIconDefault);
    n.large_icon = IconSetting(engine(), kLargeIconKey, kLargeIconDefault);
    n.colour = {0.0f, 0.6f, 1.0f, 1.0f};
    // Counted from the device's clock at the time of the call, so each claim sets its reminder 24
    // hours after itself.
    n.fire_time = engine().device().Now() + std::chrono::hours(24);
    notifications->Schedule(std::move(n));
}

void MainMenu::ConnectDailyReward(platform::Engine& engine) {
    platform::DailyRewardCalendar* calendar = platform::DailyRewardCalendar::Present(engine);
    if (!calendar) {
        engine.log().Info("No daily-reward service: the daily reward stays off");
        return;
    }
    // Through Instance, so that a reloaded menu scene gets the calls, never a destroyed one.
    calendar->SetClaimHandler([&engine](int day, int amount) {
        MainMenu* menu = Instance();
        if (!menu) {
            engine.log().Info("No main menu to receive daily reward day " + std::to_string(day));
            // Tells the calendar that no menu took the claim; true is returned only after the
            // reward code has run.
            return false;
        }
        menu->DailyRewardControll(day, amount);
        return true;
    });
    // The main panel gives way while the reward window is open and comes back when it closes.
    calendar->SetWindowHandler([](bool window_active) {
        if (MainMenu* menu = Instance()) Show(menu->MainMenuPanal, !window_active);
    });
}

}  // namespace stunt::game
