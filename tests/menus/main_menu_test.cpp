/*
 * Checks the main menu inside a four-scene build list with the device clock pinned. LoadMenu puts
 * recording ad and reminder services into the engine, loads the menu scene, whose builder creates
 * the panels and wires MainMenu, and steps a frame for start-up. Tests then call the menu through
 * MainMenu::Instance and compare panels, DataStorage, the log and the recorded requests. The
 * switches with_store and with_services take effect during LoadMenu, so they must be set before
 * it.
 */
#include "menus/main_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "backends/local_daily_reward_calendar.h"
#include "core/data_storage.h"
#include "platform/services/daily_reward_window.h"
#include "platform/services/notifications.h"
#include "platform/vehicle/vehicle_controller.h"
#include "support/ads_double.h"
#include "support/engine_fixture.h"

namespace stunt::game {
namespace {

using platform::GameObject;
using platform::MobileInputScheme;
using platform::Scene;
using Op = testing::AdsDouble::Op;

// Keeps what the menu schedules.
class Reminders : public platform::Notifications {
  public:
    // Returns the new count as the id, so the first reminder gets 1 and ids keep rising until a
    // test clears the list.
    std::uint64_t Schedule(platform::LocalNotification notification) override {
        scheduled.push_back(std::move(notification));
        return scheduled.size();
    }
    // Reports nothing as due, and MarkShown below refuses, so reminders stay in the list for the
    // tests to inspect.
    std::vector<platform::ScheduledNotification> Due(platform::WallTime) const override {
        return {};
    }
    bool MarkShown(std::uint64_t) override { return false; }

    std::vector<platform::LocalNotification> scheduled;
};

// The boot and loading scenes, then the menu scene as content builds it, then mode selection.
class MainMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The builder captures the fixture and runs at each load of index 2, so it sees the
        // switches as they stand at that moment. Index 3 is where the play button has to lead.
        f.engine().SetBuildList({
            {"Boot", [](Scene&) {}},
            {"Loading", [](Scene&) {}},
            {"MainMenu", [this](Scene& s) { BuildMenu(s); }},
            {"ModeSelection", [](Scene&) {}},
        });
        f.engine().device().PinClock(kMorning);
    }
    void BuildMenu(Scene& s) {
        // Comes before the menu object so that the store's own volumes are written first; the menu
        // then finds them and leaves them alone.
        if (with_store) s.CreateObject("DataStorage").AddComponent<DataStorage>();
        GameObject& canvas = s.CreateObject("Canvas");
        // The tests find panels by these names, so the strings here and in Shown must match
        // exactly.
        GameObject& main_panel = canvas.CreateChild("MainMenuPanal");
        GameObject& settings = canvas.CreateChild("SettingsPanal");
        GameObject& exit = canvas.CreateChild("ExitPanal");
        std::array<platform::Ref<platform::Button>, 3> buttons;
        const char* names[] = {"Touch", "Wheel", "Tilt"};
        for (std::size_t i = 0; i < 3; ++i)
            buttons[i] = settings.CreateChild(names[i]).AddComponent<platform::Button>();
        canvas.CreateChild("DailyReward").AddComponent<platform::DailyRewardWindow>();
        s.CreateObject("Script").AddComponent<MainMenu>([&](MainMenu& m) {
            m.MainMenuPanal = main_panel;
            m.SettingsPanal = settings;
            m.ExitPanal = exit;
            m.VehicleInput = buttons;
            // Four texts, for picks 0 to 3; the number in the title shows which one was chosen.
            for (int i = 0; i < 4; ++i)
                m.notificationString.push_back(
                    {"Title " + std::to_string(i), "Text " + std::to_string(i)});
            // Reads r at each call, so a test can change the next pick without loading the menu
            // again.
            m.randomSource = [this] { return r; };
        });
        for (int i = 0; i < 3; ++i) {
            // Looks the menu up when pressed instead of holding on to the component, and passes
            // the button's position as the scheme number.
            buttons[static_cast<std::size_t>(i)]->onClick.AddListener(
                [i] { MainMenu::Instance()->CarControl(i); });
        }
    }
    void LoadMenu() {
        // The services are installed at the first load only. A second LoadMenu keeps the same
        // doubles, so requests and reminders add up across loads.
        if (with_services && !ads) {
            reminders = &f.engine().Set<platform::Notifications>(std::make_unique<Reminders>());
            ads = &f.engine().Set<platform::Ads>(std::make_unique<testing::AdsDouble>());
        }
        f.engine().LoadSceneImmediately(2);
        f.Step();
    }
    MainMenu& menu() { return *MainMenu::Instance(); }
    // The search has to include inactive objects, since hidden panels are looked up too and the
    // result is dereferenced without a check.
    GameObject& Object(const char* name) { return *f.engine().Find(name, true); }
    bool Shown(const char* name) { return Object(name).activeSelf(); }
    platform::Button& Button(std::size_t i) { return *menu().VehicleInput[i]; }
    MobileInputScheme Scheme() {
        return platform::VehicleControllerSettings::Of(f.engine()).mobileInputScheme;
    }
    // The button of the scheme in use is the one that cannot be pressed; the other two must be
    // usable.
    void ExpectDisabledButton(std::size_t which) {
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(Button(i).interactable, i != which) << "button " << i;
    }

    // Ten hours into a day, so adding 24 or 48 hours lands at the same time one or two days later,
    // well away from midnight.
    const platform::WallTime kMorning = platform::WallTime{} + std::chrono::hours(24 * 20819 + 10);
    int r = 0;
    bool with_store = false;
    bool with_services = true;  // the ad and notification services
    testing::EngineFixture f;
    // The engine owns both doubles. These pointers stay null until LoadMenu, and remain so when
    // with_services is false.
    Reminders* reminders = nullptr;
    testing::AdsDouble* ads = nullptr;
};

TEST_F(MainMenuTest, StartUpAppliesTheSchemeHidesPanelsAndNativeAdsThenSignsInAndHidesAgain) {
    f.engine().time().SetTimeScale(0.5f);  // as a paused game left it
    LoadMenu();
    // Fresh install: "DrivingInput" absent reads 0, the touch scheme.
    EXPECT_EQ(Scheme(), MobileInputScheme::TouchScreen);
    ExpectDisabledButton(0);
    EXPECT_EQ(DataStorage::DrivingSelection(), 0);
    // Start-up writes the scheme back, so the key exists afterwards although the test never stored
    // it.
    EXPECT_TRUE(f.engine().preferences().HasKey("DrivingInput"));
    EXPECT_FALSE(Shown("SettingsPanal"));
    EXPECT_FALSE(Shown("ExitPanal"));
    for (int p : {1, 4, 5})
        EXPECT_EQ(ads->Count(Op::HideNativeAd, p), 1) << p;
    EXPECT_EQ(ads->Count(Op::HideNativeAd), 3);

    f.StepSeconds(3.8f);  // 1.9 s of game time at half speed
    EXPECT_FLOAT_EQ(f.engine().time().timeScale(), 0.5f);
    // Real time is now 4.1 s, about 2.05 s of game time. Together with the check at 1.9 s this
    // places the return to normal speed at about two game seconds.
    f.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(f.engine().time().timeScale(), 1.0f);

    f.StepSeconds(2.8f);  // game time about 4.9 s
    EXPECT_EQ(ads->Count(Op::HideNativeAd), 3);
    // Crosses five seconds of game time, where the second round of hiding is due. Since the scale
    // is 1 by now, 0.2 s real is 0.2 s of game time.
    f.StepSeconds(0.2f);
    for (int p : {1, 4, 5})
        EXPECT_EQ(ads->Count(Op::HideNativeAd, p), 2) << p;
}

TEST_F(MainMenuTest, WithoutAdOrNotificationServicesTheMenuOnlyLogs) {
    with_services = false;
    LoadMenu();
    // Long enough for the delayed steps, the speed reset and the second hiding of native ads, to
    // run with no ad service present.
    f.StepSeconds(5.5f);
    menu().MoreappButton();
    menu().RateUs();
    EXPECT_TRUE(f.opened().opened().empty());
    EXPECT_TRUE(f.engine().log().Contains("No ad service: no rate-us address to open"));
    // Day 1 pays cash, so the reward arrives even though the reminder that goes with it cannot be
    // scheduled.
    menu().DailyRewardControll(1, 300);
    EXPECT_EQ(DataStorage::Cash(), 300);
    EXPECT_TRUE(f.engine().log().Contains("No notification service: no reminder scheduled"));
}

TEST_F(MainMenuTest, StoredSchemeIsAppliedAndTheButtonsFollowTheTable) {
    // Stored before the load, because start-up is what turns the number into a scheme: 0 is touch,
    // 1 the wheel, 2 tilt.
    DataStorage::DrivingSelection(1);
    LoadMenu();
    EXPECT_EQ(Scheme(), MobileInputScheme::SteeringWheel);
    ExpectDisabledButton(1);

    // The tilt button, pressed on the settings panel.
    menu().SettingsButton();
    // Goes through the button's listener rather than calling CarControl, so the wiring from button
    // position to scheme is covered as well.
    ASSERT_TRUE(Button(2).Press());
    EXPECT_EQ(Scheme(), MobileInputScheme::Gyro);
    EXPECT_EQ(DataStorage::DrivingSelection(), 2);
    ExpectDisabledButton(2);
    EXPECT_FALSE(Button(2).Press()) << "the chosen scheme's button cannot be pressed";

    menu().CarControl(0);
    EXPECT_EQ(Scheme(), MobileInputScheme::TouchScreen);
    ExpectDisabledButton(0);

    // Outside the table: scheme and buttons stay, the value is stored.
    for (int other : {3, -1, std::numeric_limits<int>::max()}) {
        menu().CarControl(other);
        EXPECT_EQ(Scheme(), MobileInputScheme::TouchScreen);
        ExpectDisabledButton(0);
        EXPECT_EQ(DataStorage::DrivingSelection(), other);
    }
}

TEST_F(MainMenuTest, PanelsPlayAndQuit) {
    LoadMenu();
    menu().SettingsButton();
    EXPECT_FALSE(Shown("MainMenuPanal"));
    EXPECT_TRUE(Shown("SettingsPanal"));
    // Closes whichever panel is open and brings the main one back; it is tried from settings here
    // and from the exit panel below.
    menu().Cencle();
    EXPECT_TRUE(Shown("MainMenuPanal"));
    EXPECT_FALSE(Shown("SettingsPanal"));
    menu().ExitButton();
    EXPECT_FALSE(Shown("MainMenuPanal"));
    EXPECT_TRUE(Shown("ExitPanal"));
    menu().Cencle();
    EXPECT_TRUE(Shown("MainMenuPanal"));
    EXPECT_FALSE(Shown("ExitPanal"));
    menu().HelpButton();
    EXPECT_FALSE(Shown("MainMenuPanal"));
    EXPECT_FALSE(Shown("SettingsPanal"));

    EXPECT_FALSE(f.engine().quitRequested());
    // Only sets a request on the engine, so the test can go on using the menu afterwards.
    menu().QuitGameButton();
    EXPECT_TRUE(f.engine().quitRequested());

    menu().PlayButton();
    EXPECT_EQ(f.engine().activeScene().name(), "MainMenu") << "loads at the end of the frame";
    f.Step();
    EXPECT_EQ(f.engine().activeScene().name(), "ModeSelection");
}

TEST_F(MainMenuTest, LinksAndSocialScreens) {
    LoadMenu();
    menu().MoreappButton();
    menu().RateUs();
    // The addresses come from the ad service and must be opened in the order of the two calls.
    EXPECT_EQ(f.opened().opened(),
              (std::vector<std::string>{ads->more_apps_url, ads->rate_us_url}));
    menu().LeaderBoard();
    menu().ShowAch();
    menu().ShowAch();
    EXPECT_EQ(f.social().LeaderboardOpenings(), 1);
    EXPECT_EQ(f.social().AchievementsOpenings(), 2);

    // Taking the service away must turn the leaderboard button into a log line, not a failure.
    f.engine().SetSocial(nullptr);
    menu().LeaderBoard();
    EXPECT_TRUE(f.engine().log().Contains("No social service: no leaderboard to show"));
}

TEST_F(MainMenuTest, CreationWritesFirstVolumesOnlyWhenAbsent) {
    LoadMenu();  // no store object ran before
    EXPECT_FLOAT_EQ(DataStorage::MusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(DataStorage::SoundVolume(), 0.8f);

    // One key is changed and the other deleted, so the second load shows both branches: 0.1 is
    // kept and the missing sound volume is written as 0.8.
    DataStorage::MusicVolume(0.1f);
    f.engine().preferences().DeleteKey("Sound");
    LoadMenu();
    EXPECT_FLOAT_EQ(DataStorage::MusicVolume(), 0.1f);
    EXPECT_FLOAT_EQ(DataStorage::SoundVolume(), 0.8f);
}

TEST_F(MainMenuTest, AStoreObjectCreatedFirstLeavesItsVolumes) {
    with_store = true;
    LoadMenu();
    // The store wrote 0.5 for both first, so the menu's 0.3 and 0.8 must not appear.
    EXPECT_FLOAT_EQ(DataStorage::MusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(DataStorage::SoundVolume(), 0.5f);
}

TEST_F(MainMenuTest, InitialCashIsAPlainWrite) {
    LoadMenu();
    DataStorage::Cash(4000);
    // Sets the amount instead of adding to it: 4000 becomes 1000, not 5000.
    menu().InitialCash();
    EXPECT_EQ(DataStorage::Cash(), 1000);
}

TEST_F(MainMenuTest, InstanceIsTheScriptObjectsMenuAndIsFoundAgainAfterAReload) {
    LoadMenu();
    platform::Ref<MainMenu> first = MainMenu::Instance();
    ASSERT_TRUE(first);
    EXPECT_EQ(&first->gameObject(), f.engine().Find("Script"));
    LoadMenu();
    // The reference notices that its menu is gone, so it tests false after the reload and does not
    // keep the old object alive.
    EXPECT_FALSE(first) << "destroyed with its scene";
    MainMenu* second = MainMenu::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(&second->gameObject(), f.engine().Find("Script"));
    EXPECT_EQ(MainMenu::instance.get(), second);
}

TEST_F(MainMenuTest, DailyRewardDayTable) {
    struct Case {
        int day;
        int amount;
        int cash_before;
        int cash_after;
        std::vector<int> vehicles;  // owned afterwards, among 1 to 8
    };
    // Days 1, 3, 5 and 7 add the amount to the cash. Days 2 and 4 give vehicle 3, day 6 vehicle 5
    // and day 8 vehicle 7; the large amounts on those days show that it is ignored there. Days
    // outside 1 to 8 give nothing.
    const Case cases[] = {
        {1, 500, 0, 500, {}},
        {3, 500, 1200, 1700, {}},
        {5, 250, 10, 260, {}},
        {7, 2000, 0, 2000, {}},
        {2, 500, 100, 100, {3}},
        {4, 0, 100, 100, {3}},
        {6, 9999, 100, 100, {5}},
        {8, 9999, 100, 100, {7}},
        {9, 500, 100, 100, {}},
        {0, 500, 100, 100, {}},
        {-3, 500, 100, 100, {}},
        // A cash day at the top of the range stops there instead of wrapping.
        {1, 500, std::numeric_limits<int>::max() - 10, std::numeric_limits<int>::max(), {}},
    };
    LoadMenu();
    for (const Case& c : cases) {
        // One menu serves all cases and the store carries over, so vehicles, cash, reminders and
        // log are reset before each claim.
        for (int v = 1; v <= 8; ++v)
            DataStorage::VehicleStatus(v, 0);
        DataStorage::Cash(c.cash_before);
        reminders->scheduled.clear();
        f.engine().log().Clear();

        menu().DailyRewardControll(c.day, c.amount);

        EXPECT_EQ(DataStorage::Cash(), c.cash_after) << "day " << c.day;
        for (int v = 1; v <= 8; ++v) {
            const bool owned =
                std::find(c.vehicles.begin(), c.vehicles.end(), v) != c.vehicles.end();
            EXPECT_EQ(DataStorage::VehicleStatus(v), owned ? 1 : 0)
                << "day " << c.day << " vehicle " << v;
        }
        // A reminder is scheduled for any day number in the table, also for 0, 9 and -3, which
        // give no reward.
        EXPECT_EQ(reminders->scheduled.size(), 1u) << "day " << c.day;
        // The status in this line is that of vehicle 1, which was just reset, so it reads 0 even
        // on days that give a vehicle.
        EXPECT_TRUE(f.engine().log().Contains("Day: " + std::to_string(c.day) + " status: 0"));
    }
    // Day 2 then day 4: the same vehicle, still owned; the log line reads vehicle 1.
    DataStorage::VehicleStatus(1, 1);
    menu().DailyRewardControll(2, 0);
    menu().DailyRewardControll(4, 0);
    EXPECT_EQ(DataStorage::VehicleStatus(3), 1);
    EXPECT_TRUE(f.engine().log().Contains("Day: 4 status: 1"));
}

TEST_F(MainMenuTest, NotificationCallSchedulesTheChosenTextForTomorrow) {
    LoadMenu();
    // Picks the first, the last and then an inner text, so the last reminder must carry text 2 and
    // the second one text 3.
    for (int pick : {0, 3, 2}) {
        r = pick;
        menu().NotificationCall();
    }
    ASSERT_EQ(reminders->scheduled.size(), 3u);
    const platform::LocalNotification& n = reminders->scheduled.back();
    EXPECT_EQ(reminders->scheduled[1].title, "Title 3");
    EXPECT_EQ(n.title, "Title 2");
    EXPECT_EQ(n.text, "Text 2");
    EXPECT_EQ(n.small_icon, "icon_message");
    EXPECT_EQ(n.large_icon, "app_icon");
    EXPECT_FLOAT_EQ(n.colour.r, 0.0f);
    EXPECT_FLOAT_EQ(n.colour.g, 0.6f);
    EXPECT_FLOAT_EQ(n.colour.b, 1.0f);
    EXPECT_FLOAT_EQ(n.colour.a, 1.0f);
    // Exactly 24 hours after the pinned clock, not a fixed hour of the next day.
    EXPECT_EQ(n.fire_time, kMorning + std::chrono::hours(24));

    // The menu is not loaded again before the next call, so the new icon name must be read when
    // the reminder is made.
    f.engine().settings().Set(std::string(MainMenu::kSmallIconKey), "icon_bell");
    f.engine().settings().Set(std::string(MainMenu::kLargeIconKey), "");
    menu().NotificationCall();
    EXPECT_EQ(reminders->scheduled.back().small_icon, "icon_bell");
    EXPECT_EQ(reminders->scheduled.back().large_icon, "app_icon");
}

TEST_F(MainMenuTest, NotificationCallWithoutTheChosenTextSchedulesNothing) {
    LoadMenu();
    // Leaves texts 0 and 1, so a pick of 3 lies past the end; the later -1 lies before the start.
    // Both must be refused before the list is indexed.
    menu().notificationString.resize(2);
    r = 3;
    menu().NotificationCall();
    EXPECT_TRUE(reminders->scheduled.empty());
    EXPECT_TRUE(f.engine().log().Contains("No reminder text 3: no reminder scheduled"));
    r = -1;
    menu().NotificationCall();
    EXPECT_TRUE(reminders->scheduled.empty());
}

TEST_F(MainMenuTest, NotificationCallPicksEveryTextWithTheMenusOwnGenerator) {
    LoadMenu();
    // Without an injected source the menu draws by itself. With an even pick among four texts, the
    // chance that 200 draws miss one is about 4 x 0.75^200, far too small to make the test
    // unsteady.
    menu().randomSource = nullptr;
    std::set<std::string> titles;
    for (int i = 0; i < 200; ++i)
        menu().NotificationCall();
    for (const auto& n : reminders->scheduled)
        titles.insert(n.title);
    // Comparing whole sets shows both that each text was picked and that nothing else was.
    EXPECT_EQ(titles, (std::set<std::string>{"Title 0", "Title 1", "Title 2", "Title 3"}));
}

// The calendar service with the menu: window and main panel never show together, and each
// claim pays through the menu and schedules tomorrow's reminder.
TEST_F(MainMenuTest, DailyRewardWindowAndClaimsThroughTheCalendar) {
    // Installed before the menu loads, so that start-up finds a claim due and opens the window
    // instead of the main panel.
    auto& calendar = backends::LocalDailyRewardCalendar::Install(f.engine());
    LoadMenu();
    ASSERT_TRUE(calendar.WindowActive());
    EXPECT_FALSE(Shown("MainMenuPanal"));

    const int cash = DataStorage::Cash();
    ASSERT_TRUE(calendar.Claim());
    EXPECT_EQ(DataStorage::Cash(), cash + calendar.Rewards()[0].amount);
    EXPECT_EQ(reminders->scheduled.size(), 1u);
    // The refused claim must add no reminder either; the count of two after the next day's claim
    // depends on it.
    EXPECT_FALSE(calendar.Claim()) << "once a day";
    // Claiming does not close the window, so the main panel stays hidden until CloseWindow.
    EXPECT_FALSE(Shown("MainMenuPanal"));
    calendar.CloseWindow();
    EXPECT_TRUE(Shown("MainMenuPanal"));

    // The menu again the same day: no window, the panel shows.
    LoadMenu();
    EXPECT_FALSE(calendar.WindowActive());
    EXPECT_TRUE(Shown("MainMenuPanal"));

    // The next day: day 2 gives vehicle 3.
    f.engine().device().PinClock(kMorning + std::chrono::hours(24));
    LoadMenu();
    ASSERT_TRUE(calendar.WindowActive());
    EXPECT_FALSE(Shown("MainMenuPanal"));
    ASSERT_TRUE(calendar.Claim());
    EXPECT_EQ(DataStorage::VehicleStatus(3), 1);
    EXPECT_EQ(reminders->scheduled.size(), 2u);

    // With no menu loaded the claim is refused and stays open for later.
    f.engine().device().PinClock(kMorning + std::chrono::hours(48));
    // Scene 3 has no menu to pay the reward. The refusal must not use up the day, which is why day
    // 3 is still the next one at the end.
    f.engine().LoadSceneImmediately(3);
    f.Step();
    EXPECT_FALSE(calendar.Claim());
    EXPECT_TRUE(calendar.ClaimDue());
    EXPECT_EQ(calendar.NextDay(), 3);
}

}  // namespace
}  // namespace stunt::game
