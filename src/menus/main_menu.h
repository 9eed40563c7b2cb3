#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "menus/notification_data.h"
#include "platform/media/widgets.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/scene/static_registry.h"

namespace stunt::platform {
class Ads;
class Engine;
}  // namespace stunt::platform

namespace stunt::game {

// The main-menu scene: play, the settings panel with the control scheme, the exit confirmation,
// the social screens, the store links, and the daily reward with its next-day reminder.
class MainMenu : public platform::Component {
  public:
    using Object = platform::Ref<platform::GameObject>;

    // Settings for the reminder's icons, names the notification service resolves.
    static constexpr std::string_view kSmallIconKey = "notifications.small_icon";
    static constexpr std::string_view kLargeIconKey = "notifications.large_icon";
    static constexpr std::string_view kSmallIconDefault = "icon_message";
    static constexpr std::string_view kLargeIconDefault = "app_icon";
    // Volumes written at creation when the store has none.
    static constexpr float kFirstMusicVolume = 0.3f;
    static constexpr float kFirstSoundVolume = 0.8f;
    static constexpr int kInitialCash = 1000;
    static constexpr int kReminderTexts = 4;  // entries 0 to 3 of notificationString

    Object MainMenuPanal;
    Object SettingsPanal;
    Object ExitPanal;
    std::array<platform::Ref<platform::Button>, 3> VehicleInput;  // touch, wheel, tilt
    std::vector<notificationData> notificationString;
    // Picks r from 0 to 3 for the reminder. Empty: a generator of the menu's own; tests fix it.
    std::function<int()> randomSource;

    static platform::Ref<MainMenu> instance;
    // The menu on the object named "Script", found again once the cached one is gone.
    static MainMenu* Instance();

    void OnCreate() override;
    void Start() override;

    void CarControl(int value);
    void PlayButton();
    void SettingsButton();
    void ExitButton();
    void QuitGameButton();
    void Cencle();
    void HelpButton();
    void MoreappButton();
    void RateUs();
    void LeaderBoard();
    void ShowAch();
    void SignIn();
    void deactivatenative();
    void InitialCash();
    void DailyRewardControll(int day, int RewardAmount);
    void NotificationCall();

    // Routes the daily-reward service's claims and window changes to the menu of the moment.
    static void ConnectDailyReward(platform::Engine& engine);

  private:
    void OpenAdAddress(std::string_view what, std::string (platform::Ads::*address)() const);
    int PickReminder();

    // Its statics, in the process-wide list: a fresh run puts them back.
    static const platform::StaticRegistry::Join statics_;
};

}  // namespace stunt::game
