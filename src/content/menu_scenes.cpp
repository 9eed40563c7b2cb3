#include "content/menu_scenes.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ads/icon_ad_slot.h"
#include "ads/native_ad_slot.h"
#include "ads/rewarded_video.h"
#include "ads/show_ads.h"
#include "ads/show_banner.h"
#include "analytics/analytics_initialization.h"
#include "analytics/ga_events.h"
#include "audio/apply_sound.h"
#include "audio/button_sound.h"
#include "audio/sound_slider.h"
#include "content/content_paths.h"
#include "content/game_identity.h"
#include "content/menu_pieces.h"
#include "content/persistent_objects.h"
#include "content/promotion_builder.h"
#include "content/vehicle_catalog.h"
#include "core/data_storage.h"
#include "menus/bus_selection.h"
#include "menus/env_selection.h"
#include "menus/level_selection.h"
#include "menus/main_menu.h"
#include "menus/mode_selection.h"
#include "platform/animator.h"
#include "platform/audio_source.h"
#include "platform/camera.h"
#include "platform/daily_reward_window.h"
#include "platform/engine.h"
#include "platform/renderer.h"
#include "platform/widgets.h"
#include "presentation/rotation3.h"

namespace stunt::content {
namespace {

using platform::GameObject;
using platform::Rect;
using platform::Ref;

std::string Numbered(const char* field, int i) {
    return std::string(field) + " " + std::to_string(i);
}

platform::Image& Picture(GameObject& object, const char* sprite, Rect rect) {
    return object.AddComponent<platform::Image>([&](platform::Image& i) {
        i.sprite = sprite;
        i.rect = rect;
    });
}

platform::Text& Caption(GameObject& parent, std::string name, std::string text, Rect rect,
                        int size = 40) {
    return parent.CreateChild(std::move(name)).AddComponent<platform::Text>([&](platform::Text& t) {
        t.text = std::move(text);
        t.rect = rect;
        t.fontSize = size;
    });
}

// A panel: a picture that reports its opening and closing.
GameObject& Panel(GameObject& parent, std::string name, const char* sprite, Rect rect,
                  bool shown = true) {
    GameObject& panel = parent.CreateChild(std::move(name));
    // Hidden before its components are added, so that no "opened" report goes out at build.
    panel.SetActive(shown);
    Picture(panel, sprite, rect);
    panel.AddComponent<game::GAEvents>();
    return panel;
}

// A menu button: picture, label as its first child, click report and click sound.
platform::Button& MenuButton(GameObject& parent, std::string name, std::string label, Rect rect,
                             std::function<void()> on_click = {}) {
    GameObject& object = parent.CreateChild(std::move(name));
    Caption(object, "Label", std::move(label), rect, 44);
    Picture(object, "button", rect);
    auto& button =
        object.AddComponent<platform::Button>([&](platform::Button& b) { b.rect = rect; });
    object.AddComponent<game::GAEvents>();
    object.AddComponent<game::ButtonSound>();
    if (on_click) button.onClick.AddListener(std::move(on_click));
    return button;
}

// A call on the screen component that does nothing once the screen is gone.
template <class T, class F>
std::function<void()> On(T& screen, F call) {
    Ref<T> ref(screen);
    return [ref, call] {
        if (ref) call(*ref);
    };
}

struct MenuRoot {
    GameObject& canvas;
    GameObject& camera;
};

// What every menu scene carries, and its canvas.
MenuRoot MenuBase(platform::Scene& scene, const char* background,
                  const char* camera_name = "Main Camera") {
    AddPersistentObjects(scene);
    scene.CreateObject("AnalyticsInitialization").AddComponent<game::AnalyticsInitialization>();

    GameObject& camera = scene.CreateObject(camera_name);
    camera.SetTag("MainCamera");
    camera.AddComponent<platform::Camera>();
    camera.AddComponent<platform::AudioSource>();
    // The sound manager lives from the boot scene on and finds this effect source only once it
    // is gone with its scene: the source keeps the saved sound volume by itself.
    camera.AddComponent<game::ApplySound>([](game::ApplySound& s) {
        s.SoundType = game::soundEnum::Audio;
        s.OnlyInGamePlay = false;
    });

    GameObject& canvas = scene.CreateObject("Canvas");
    Picture(canvas, background, {960, 540, 1920, 1080});
    canvas.AddComponent<game::GAEvents>();
    canvas.AddComponent<game::showBanner>([](game::showBanner& b) {
        b.isBanner = true;
        b.Index = 0;
    });
    return {canvas, camera};
}

// A free-cash button of a selection screen: a rewarded video whose reward pays the screen.
template <class T>
GameObject& FreeCash(GameObject& parent, std::string name, Rect rect, T& screen) {
    platform::Button& button = MenuButton(parent, std::move(name), "Free 1000$", rect);
    GameObject& object = button.gameObject();
    GameObject& no_video = parent.CreateChild("NoVideo");
    no_video.SetActive(false);
    Picture(no_video, "notice_panel", {960, 540, 800, 300});
    Caption(no_video, "Text", "No video available right now. Try again later.",
            {960, 510, 720, 120});
    Ref<GameObject> notice(no_video);
    MenuButton(no_video, "CloseNoVideo", "OK", {960, 630, 240, 80}, [notice] {
        if (notice) notice->SetActive(false);
    });
    auto& video = object.AddComponent<game::RewardedVideo>([&](game::RewardedVideo& v) {
        v.index = 0;
        v.NoVideo = no_video;
    });
    video.AfterRewardVideo.AddListener(On(screen, [](T& s) { s.AddRewardCash(); }));
    button.onClick.AddListener(On(video, [](game::RewardedVideo& v) { v.showRewardedVideo(); }));
    return object;
}

// ------------------------------------------------------------------------------- main menu

void BuildMainMenuScene(platform::Scene& scene) {
    GameObject& canvas = MenuBase(scene, "menu_background").canvas;

    GameObject& main_panel = Panel(canvas, "MainMenuPanal", "menu_panel", {960, 540, 1920, 1080});
    Caption(main_panel, "Title", std::string(GameName()), {960, 180, 1200, 140}, 96);
    // The next promoted game's picture, beside the more-games button.
    PromotionBuilder::AddButton(main_panel, {220, 900, 260, 120});
    main_panel.CreateChild("IconAdSlot").AddComponent<game::IconAdSlot>([](game::IconAdSlot& s) {
        s.sceneIndex = 0;
    });

    // Shown only on request: a hidden panel sends no opened report and lays no ad at start.
    GameObject& settings =
        Panel(canvas, "SettingsPanal", "settings_panel", {960, 540, 1200, 800}, false);
    Caption(settings, "Title", "Settings", {960, 220, 600, 90}, 64);
    Caption(settings, "ControlsTitle", "Controls", {960, 330, 600, 60});
    std::array<Ref<platform::Button>, 3> schemes;
    const char* scheme_labels[] = {"Buttons", "Steering", "Tilt"};
    for (int i = 0; i < 3; ++i) {
        schemes[static_cast<std::size_t>(i)] =
            MenuButton(settings, Numbered("VehicleInput", i), scheme_labels[i],
                       {660.0f + 300.0f * static_cast<float>(i), 420, 260, 100});
    }
    const std::pair<const char*, game::soundEnum> sliders[] = {
        {"MusicVolume", game::soundEnum::Music}, {"SoundVolume", game::soundEnum::Audio}};
    float y = 560;
    for (const auto& entry : sliders) {
        const char* name = entry.first;  // clang 14 captures no structured binding
        const game::soundEnum type = entry.second;
        Caption(settings, std::string(name) + "Label",
                type == game::soundEnum::Music ? "Music" : "Sound", {620, y, 240, 60});
        GameObject& slider = settings.CreateChild(name);
        slider.AddComponent<platform::Slider>([&](platform::Slider& s) {
            s.rect = {1040, y, 600, 40};
        });
        slider.AddComponent<game::SoundSlider>([&](game::SoundSlider& s) { s.Slidertype = type; });
        y += 110;
    }

    GameObject& exit = Panel(canvas, "ExitPanal", "exit_panel", {960, 540, 1000, 600}, false);
    Caption(exit, "Question", "Do you really want to quit?", {960, 400, 900, 90}, 56);
    exit.CreateChild("NativeAdSlot").AddComponent<game::NativeAdSlot>([](game::NativeAdSlot& s) {
        s.sceneIndex = 4;
    });

    canvas.CreateChild("DailyReward").AddComponent<platform::DailyRewardWindow>();
    MenuPieces::AddToMainMenu(main_panel, settings, exit);

    auto& menu =
        scene.CreateObject(kScreenObject).AddComponent<game::MainMenu>([&](game::MainMenu& m) {
            m.MainMenuPanal = main_panel;
            m.SettingsPanal = settings;
            m.ExitPanal = exit;
            m.VehicleInput = schemes;
            m.notificationString = {
                {"Your daily reward is ready", "Come back and collect today's cash."},
                {"The buses miss you", "New stunts are waiting on the ramps."},
                {"Free cash inside", "Claim your daily reward before it is gone."},
                {"Ready for a jump?", "One more level and a new world opens."},
            };
        });
    for (int i = 0; i < 3; ++i) {
        schemes[static_cast<std::size_t>(i)]->onClick.AddListener(
            On(menu, [i](game::MainMenu& m) { m.CarControl(i); }));
    }

    using Op = void (game::MainMenu::*)();
    struct Entry {
        GameObject* parent;
        const char* name;
        const char* label;
        Rect rect;
        Op op;
    };
    const Entry buttons[] = {
        {&main_panel, "PlayButton", "Play", {960, 520, 420, 140}, &game::MainMenu::PlayButton},
        {&main_panel,
         "SettingsButton",
         "Settings",
         {1700, 120, 140, 140},
         &game::MainMenu::SettingsButton},
        {&main_panel, "ExitButton", "Exit", {220, 120, 140, 140}, &game::MainMenu::ExitButton},
        {&main_panel, "HelpButton", "Help", {1700, 300, 140, 140}, &game::MainMenu::HelpButton},
        {&main_panel,
         "MoreappButton",
         "More games",
         {520, 900, 260, 120},
         &game::MainMenu::MoreappButton},
        {&main_panel, "RateUs", "Rate us", {820, 900, 260, 120}, &game::MainMenu::RateUs},
        {&main_panel,
         "LeaderBoard",
         "Leaderboard",
         {1120, 900, 260, 120},
         &game::MainMenu::LeaderBoard},
        {&main_panel, "ShowAch", "Achievements", {1420, 900, 260, 120}, &game::MainMenu::ShowAch},
        {&settings, "Cencle", "Close", {1500, 200, 100, 100}, &game::MainMenu::Cencle},
        {&exit, "QuitGameButton", "Yes", {760, 640, 260, 110}, &game::MainMenu::QuitGameButton},
        {&exit, "Cencle", "No", {1160, 640, 260, 110}, &game::MainMenu::Cencle},
    };
    for (const Entry& b : buttons)
        MenuButton(*b.parent, b.name, b.label, b.rect,
                   On(menu, [op = b.op](game::MainMenu& m) { (m.*op)(); }));

    // The help button only hides the main panel; the scene shows the controls page in its place
    // and brings the main panel back when the page closes.
    GameObject& help = Panel(canvas, "HelpPanel", "help_panel", {960, 540, 1400, 800}, false);
    Caption(help, "Text",
            "Drive with the pedals and arrows, the steering wheel or by tilting the phone. Reach "
            "the finish before the time runs out; landing a jump keeps you on the track.",
            {960, 500, 1200, 360});
    Ref<GameObject> help_ref(help);
    auto show_help = [help_ref](bool shown) {
        if (help_ref) help_ref->SetActive(shown);
    };
    main_panel.transform()
        .Find("HelpButton")
        ->gameObject()
        .GetComponent<platform::Button>()
        ->onClick.AddListener([show_help] { show_help(true); });
    MenuButton(help, "Cencle", "Close", {1600, 200, 100, 100},
               [show_help, ref = Ref<game::MainMenu>(menu)] {
                   show_help(false);
                   if (ref) ref->Cencle();
               });
}

// -------------------------------------------------------------------------- mode selection

void BuildModeSelectionScene(platform::Scene& scene) {
    GameObject& canvas = MenuBase(scene, "mode_background").canvas;
    GameObject& panel = Panel(canvas, "ModePanel", "mode_panel", {960, 540, 1920, 1080});
    Caption(panel, "Title", "Choose a mode", {960, 140, 1000, 110}, 80);

    std::vector<Ref<platform::Button>> modes;
    std::vector<Ref<platform::Image>> glow;
    const char* labels[] = {"Stunt mode", "Drag mode"};
    for (int i = 0; i < 2; ++i) {
        const Rect rect{620.0f + 680.0f * static_cast<float>(i), 540, 600, 520};
        platform::Button& button = MenuButton(panel, Numbered("ModeButtons", i), labels[i], rect);
        GameObject& highlight = button.gameObject().CreateChild(Numbered("Glow", i));
        glow.emplace_back(
            Picture(highlight, "mode_glow", {rect.x, rect.y, rect.width + 40, rect.height + 40}));
        modes.emplace_back(button);
    }
    // The lock overlay sits on the mode-1 button and answers taps with the notice.
    platform::Button& lock = MenuButton(modes[1]->gameObject(), "StairsLock",
                                        "Complete 10 stunt levels", {1300, 540, 600, 520});

    GameObject& notice = Panel(canvas, "LockDialuge", "notice_panel", {960, 540, 900, 460}, false);
    Caption(notice, "Text", "Drag mode opens when you complete the 10th stunt level.",
            {960, 500, 800, 160});

    auto& screen = scene.CreateObject(kScreenObject)
                       .AddComponent<game::ModeSelection>([&](game::ModeSelection& m) {
                           m.ModeButtons = modes;
                           m.Glow = glow;
                           m.StairsLock = lock.gameObject();
                           m.LockDialuge = notice;
                       });
    for (int i = 0; i < 2; ++i) {
        modes[static_cast<std::size_t>(i)]->onClick.AddListener(
            On(screen, [i](game::ModeSelection& m) { m.ButtonControl(i); }));
    }
    lock.onClick.AddListener(On(screen, [](game::ModeSelection& m) { m.LockButton(true); }));
    MenuButton(notice, "LockButton", "OK", {960, 680, 260, 100},
               On(screen, [](game::ModeSelection& m) { m.LockButton(false); }));
    // The chosen mode's own button is not interactable, so the stored choice goes on from here.
    MenuButton(panel, "NextButton", "Next", {1720, 980, 260, 100},
               On(screen, [](game::ModeSelection& m) { m.NextButton(); }));
    MenuButton(panel, "BackButton", "Back", {160, 980, 220, 100},
               On(screen, [](game::ModeSelection& m) { m.BackButton(); }));
    // Above the bottom middle of the screen, which the banner covers.
    FreeCash(panel, "showRewardedVideo", {1400, 860, 300, 100}, screen);
}

// ------------------------------------------------------------------- environment selection

void BuildEnvSelectionScene(platform::Scene& scene) {
    GameObject& canvas = MenuBase(scene, "env_background").canvas;
    GameObject& panel = Panel(canvas, "EnvPanel", "env_panel", {960, 540, 1920, 1080});
    Caption(panel, "Title", "Choose a world", {960, 140, 1000, 110}, 80);

    std::vector<Ref<platform::Button>> buttons;
    std::vector<Ref<platform::Image>> glow;
    std::vector<Ref<GameObject>> locks;
    std::vector<Ref<GameObject>> bars;
    const char* labels[] = {"City", "Space", "Mountains"};
    const char* how[] = {"", "Complete 2 stunt levels to open space",
                         "Complete 6 stunt levels to open the mountains"};
    for (int i = 0; i < 3; ++i) {
        const Rect rect{460.0f + 500.0f * static_cast<float>(i), 520, 440, 520};
        platform::Button& button = MenuButton(panel, Numbered("Buttons", i), labels[i], rect);
        GameObject& highlight = button.gameObject().CreateChild(Numbered("Glow", i));
        glow.emplace_back(
            Picture(highlight, "env_glow", {rect.x, rect.y, rect.width + 40, rect.height + 40}));
        if (i > 0) {
            GameObject& lock = button.gameObject().CreateChild(Numbered("lockImg", i - 1));
            Picture(lock, "lock", {rect.x, rect.y, 160, 160});
            locks.emplace_back(lock);
        }
        GameObject& bar = panel.CreateChild(Numbered("LockTextBar", i));
        bar.SetActive(false);
        Picture(bar, "lock_bar", {960, 850, 1100, 90});
        Caption(bar, "Text", i == 0 ? "Always open" : how[i], {960, 850, 1000, 80});
        bars.emplace_back(bar);
        buttons.emplace_back(button);
    }

    GameObject& dialog = Panel(canvas, "UnlockDialog", "notice_panel", {960, 540, 900, 460}, false);
    Caption(dialog, "Text", "A new world is open!", {960, 480, 800, 120}, 60);

    platform::Button& next = MenuButton(panel, "NextBtn", "Next", {1720, 980, 260, 100});
    auto& screen = scene.CreateObject(kScreenObject)
                       .AddComponent<game::EnvSelection>([&](game::EnvSelection& e) {
                           e.Buttons = buttons;
                           e.Glow = glow;
                           e.lockImg = locks;
                           e.LockTextBar = bars;
                           e.NextBtn = next;
                           e.UnlockDialog = dialog;
                       });
    for (int i = 0; i < 3; ++i) {
        buttons[static_cast<std::size_t>(i)]->onClick.AddListener(
            On(screen, [i](game::EnvSelection& e) { e.ButtonControl(i); }));
    }
    next.onClick.AddListener(On(screen, [](game::EnvSelection& e) { e.NextButton(); }));
    MenuButton(dialog, "CloseUnlockDialog", "Great", {960, 660, 260, 100},
               On(screen, [](game::EnvSelection& e) { e.CloseUnlockDialog(); }));
    MenuButton(panel, "BackButton", "Back", {160, 980, 220, 100},
               On(screen, [](game::EnvSelection& e) { e.BackButton(); }));
    FreeCash(panel, "showRewardedVideo", {1400, 860, 300, 100}, screen);
}

// ----------------------------------------------------------------------- vehicle selection

constexpr float kStandSpacing = 16.0f;  // metres between showroom stands

void BuildVehicleSelectionScene(platform::Scene& scene, const std::filesystem::path& content_dir) {
    // The selection screen drives the main camera onto each vehicle's viewpoint.
    const MenuRoot root = MenuBase(scene, "garage_background", "camera");
    GameObject& canvas = root.canvas;
    GameObject& camera = root.camera;

    const VehicleCatalog catalog = VehicleCatalogLoader::Load(content_dir / "vehicles.json");
    if (!catalog.ok())
        scene.engine().log().Error("Vehicle selection without vehicles: " + catalog.error);

    GameObject& showroom = scene.CreateObject("Showroom");
    std::vector<Ref<GameObject>> viewpoints;
    std::vector<int> prices;
    std::vector<game::specification> specs;
    for (const VehicleEntry& entry : catalog.vehicles) {
        GameObject& stand = showroom.CreateChild(kStandPrefix + std::to_string(entry.number));
        stand.transform().SetLocalPosition(
            {kStandSpacing * static_cast<float>(entry.number), 0, 0});
        GameObject& plinth = stand.CreateChild("Plinth");
        plinth.transform().SetLocalScale({6, 0.3f, 15});
        plinth.transform().SetLocalPosition({0, -0.35f, 0});
        plinth.AddComponent<platform::Renderer>(
            [](platform::Renderer& r) { r.shape = platform::MeshShape::Cylinder; });
        plinth.AddComponent<game::Rotation3>();  // a slow turntable
        BuildVehicle(scene, entry, {.parent = &stand.transform(), .drivable = false});
        GameObject& view = stand.CreateChild(Numbered("vehicalPos", entry.number));
        view.transform().SetLocalPosition(entry.viewpoint.position);
        view.transform().SetLocalEulerAngles(entry.viewpoint.eulerAngles);
        viewpoints.emplace_back(view);
        prices.push_back(entry.price);
        specs.push_back(entry.stats);
    }
    GameObject& ambience = showroom.CreateChild("Ambience");
    ambience.AddComponent<platform::AudioSource>([](platform::AudioSource& a) {
        a.clip = AuthoredClip("garage_ambience", 30.0f);
        a.loop = true;
        a.playOnAwake = true;
    });
    ambience.AddComponent<game::ApplySound>([](game::ApplySound& s) {
        s.SoundType = game::soundEnum::Audio;
        s.OnlyInGamePlay = false;
    });

    GameObject& panel = Panel(canvas, "VehiclePanel", "garage_panel", {960, 540, 1920, 1080});
    GameObject& cash_bar = panel.CreateChild("CashBar");
    Picture(cash_bar, "cash_bar", {1650, 70, 420, 90});
    platform::Text& total = Caption(cash_bar, "Totalcash", "0$", {1680, 70, 320, 80}, 48);

    GameObject& stats = panel.CreateChild("Stats");
    Picture(stats, "stats_panel", {300, 260, 480, 360});
    std::array<Ref<platform::Slider>, 3> bars;
    const std::pair<const char*, const char*> bar_names[] = {
        {"speed", "Speed"}, {"Power", "Power"}, {"chargeCap", "Charge"}};
    for (std::size_t i = 0; i < 3; ++i) {
        const float y = 160.0f + 100.0f * static_cast<float>(i);
        Caption(stats, std::string(bar_names[i].first) + "Label", bar_names[i].second,
                {160, y, 180, 60});
        bars[i] = stats.CreateChild(bar_names[i].first)
                      .AddComponent<platform::Slider>([&](platform::Slider& s) {
                          s.rect = {380, y, 300, 36};
                          s.interactable = false;  // a stat bar, not a control
                      });
    }

    GameObject& lock = panel.CreateChild("LockImg");
    Picture(lock, "lock", {960, 500, 200, 200});

    platform::Button& next = MenuButton(panel, "next_btn", "Select", {1720, 980, 280, 110});
    GameObject& buy_button = panel.CreateChild("BuyButton");
    GameObject& price_display = buy_button.CreateChild("PriceDisplay");
    Picture(price_display, "price_tag", {960, 860, 360, 90});
    platform::Text& price = Caption(price_display, "TrainPrice", "0$", {960, 860, 320, 80}, 48);
    platform::Button& buy = MenuButton(buy_button, "BuyB", "Buy", {960, 980, 300, 110});
    buy.gameObject().AddComponent<platform::Animator>([](platform::Animator& a) {
        a.controller = "buy_pulse";
        a.state = "Pulse";
    });
    platform::Button& upgrade_button =
        MenuButton(panel, "UpgradeButton", "Upgrade", {1720, 850, 280, 110});

    GameObject& upgrade_panel =
        Panel(canvas, "UpgradePanal", "upgrade_panel", {960, 540, 1000, 620});
    GameObject& upgrade_box = upgrade_panel.CreateChild("upgradebox");
    platform::Text& question = Caption(upgrade_box, "UpgradeText", "", {960, 460, 900, 120}, 48);
    GameObject& cash_box = upgrade_panel.CreateChild("cashbox");
    cash_box.SetActive(false);
    Caption(cash_box, "Text", "Not enough cash. Watch a video for free cash!",
            {960, 460, 900, 120});

    // Built before the screen so the screen's fields can hold them; wired right after.
    auto& screen = scene.CreateObject(kScreenObject).AddComponent<game::BusSelection>();
    GameObject& free1 = FreeCash(panel, "freecash1", {1680, 180, 300, 100}, screen);
    GameObject& free2 = FreeCash(cash_box, "freecash2", {960, 640, 300, 100}, screen);
    screen.vehicalPos = viewpoints;
    screen.Price = prices;
    screen.TrainSpec = specs;
    screen.next_btn = next.gameObject();
    screen.camera = camera;
    screen.BuyButton = buy_button;
    screen.BuyB = buy.gameObject();
    screen.TrainPrice = price;
    screen.Totalcash = total;
    screen.UpgradeButton = upgrade_button.gameObject();
    screen.speed = bars[0];
    screen.Power = bars[1];
    screen.chargeCap = bars[2];
    screen.UpgradePanal = upgrade_panel;
    screen.upgradebox = upgrade_box;
    screen.cashbox = cash_box;
    screen.freecash1 = free1;
    screen.freecash2 = free2;
    screen.UpgradeText = question;
    screen.LockImg = lock;

    next.onClick.AddListener(On(screen, [](game::BusSelection& b) { b.ControlsHandling("Next"); }));
    buy.onClick.AddListener(On(screen, [](game::BusSelection& b) { b.Buy(); }));
    upgrade_button.onClick.AddListener(
        On(screen, [](game::BusSelection& b) { b.UpgradePanalButton(true); }));
    MenuButton(upgrade_box, "Upgrade", "Upgrade", {960, 640, 280, 100},
               On(screen, [](game::BusSelection& b) { b.Upgrade(); }));
    MenuButton(upgrade_panel, "UpgradePanalButton", "Close", {1400, 290, 100, 100},
               On(screen, [](game::BusSelection& b) { b.UpgradePanalButton(false); }));
    MenuButton(panel, "BusChange 1", "<", {120, 540, 140, 180},
               On(screen, [](game::BusSelection& b) { b.BusChange(1); }));
    MenuButton(panel, "BusChange 0", ">", {1800, 540, 140, 180},
               On(screen, [](game::BusSelection& b) { b.BusChange(0); }));
    MenuButton(panel, "Back", "Back", {160, 980, 220, 100},
               On(screen, [](game::BusSelection& b) { b.ControlsHandling("Back"); }));
}

// ------------------------------------------------------------------------- level selection

constexpr int kStuntCells = 20;
constexpr int kSecondModeCells = 10;

void BuildSelectionScene(platform::Scene& scene) {
    GameObject& canvas = MenuBase(scene, "levels_background").canvas;
    GameObject& levels = Panel(canvas, "levels", "levels_panel", {960, 540, 1920, 1080});
    Caption(levels, "Title", "Choose a level", {960, 120, 1000, 100}, 72);

    const int cells = kStuntCells + kSecondModeCells;
    std::vector<Ref<GameObject>> locks, glows, rewards, stars, views;
    std::vector<platform::Button*> cell_buttons;
    for (int mode = 0; mode < 2; ++mode) {
        GameObject& view = levels.CreateChild(Numbered("LevelsView", mode));
        Picture(view, mode == 0 ? "stunt_grid" : "drag_grid", {960, 540, 1800, 640});
        GameObject& content = view.CreateChild("Viewport").CreateChild("Content");
        views.emplace_back(view);
        const int first = mode == 0 ? 0 : kStuntCells;
        const int count = mode == 0 ? kStuntCells : kSecondModeCells;
        for (int cell = first; cell < first + count; ++cell) {
            // One column per level, 282 units apart: the scroll per open level assumes it.
            const float x =
                300.0f + game::LevelSelection::kCellSpacing * static_cast<float>(cell - first);
            const Rect rect{x, 540, 240, 300};
            const int shown_number = mode == 0 ? cell + 1 : cell - kStuntCells + 1;
            platform::Button& button = MenuButton(content, Numbered("LevelSelect", cell),
                                                  std::to_string(shown_number), rect);
            GameObject& object = button.gameObject();
            GameObject& lock = object.CreateChild(Numbered("levelsLock", cell));
            Picture(lock, "lock", {x, 540, 120, 120});
            GameObject& glow = object.CreateChild(Numbered("SelectionGlow", cell));
            glow.SetActive(false);
            Picture(glow, "cell_glow", {x, 540, 270, 330});
            GameObject& reward = object.CreateChild(Numbered("rewardObj", cell));
            reward.SetActive(false);
            Picture(reward, "video_marker", {x, 460, 100, 80});
            GameObject& row = object.CreateChild(Numbered("stars", cell));
            for (int k = 0; k < game::LevelSelection::kStarsPerCell; ++k)
                Picture(row.CreateChild(Numbered("Star", k)), "star_empty",
                        {x - 60.0f + 60.0f * static_cast<float>(k), 650, 50, 50});
            locks.emplace_back(lock);
            glows.emplace_back(glow);
            rewards.emplace_back(reward);
            stars.emplace_back(row);
            cell_buttons.push_back(&button);
        }
    }

    GameObject& locked = Panel(canvas, "dialogues 0", "notice_panel", {960, 540, 900, 460}, false);
    Caption(locked, "Text", "This level is locked. Complete the levels before it first.",
            {960, 480, 800, 160});
    // Opened from the info button: tells how a locked level can be opened by a video.
    GameObject& info = Panel(canvas, "dialogues 1", "notice_panel", {960, 540, 900, 460}, false);
    Caption(info, "Text", "Watch a video to open the level after your best one.",
            {960, 480, 800, 160});

    platform::Button& play = MenuButton(levels, "play", "Play", {1720, 980, 280, 110});
    auto& screen = scene.CreateObject(kScreenObject)
                       .AddComponent<game::LevelSelection>([&](game::LevelSelection& l) {
                           l.dialogues = {locked, info};
                           l.levelsLock = locks;
                           l.SelectionGlow = glows;
                           l.rewardObj = rewards;
                           l.stars = stars;
                           l.stars_sprites = {"star_empty", "star_full"};
                           l.play = play;
                           l.levels = levels;
                           l.LevelsView = views;
                       });
    for (int cell = 0; cell < cells; ++cell) {
        cell_buttons[static_cast<std::size_t>(cell)]->onClick.AddListener(
            On(screen, [cell](game::LevelSelection& l) { l.LevelSelect(cell); }));
    }
    auto handle = [&](const char* name) {
        return On(screen, [name](game::LevelSelection& l) { l.ControlsHandling(name); });
    };
    play.onClick.AddListener(handle("Next"));
    MenuButton(locked, "Cancel", "OK", {960, 660, 260, 100}, handle("Cancel"));
    MenuButton(info, "WatchVideo", "Watch video", {800, 660, 300, 100}, handle("WatchVideo"));
    MenuButton(info, "Cancel", "Not now", {1120, 660, 260, 100}, handle("Cancel"));
    Ref<GameObject> info_ref(info);
    MenuButton(levels, "UnlockInfo", "?", {1780, 120, 100, 100}, [info_ref] {
        if (info_ref) info_ref->SetActive(true);
    });
    MenuButton(levels, "Back", "Back", {160, 980, 220, 100}, handle("Back"));
}

}  // namespace

void MenuScenes::BuildMainMenu(platform::Scene& scene) {
    BuildMainMenuScene(scene);
}

void MenuScenes::BuildModeSelection(platform::Scene& scene) {
    BuildModeSelectionScene(scene);
}

void MenuScenes::BuildEnvSelection(platform::Scene& scene) {
    BuildEnvSelectionScene(scene);
}

void MenuScenes::BuildVehicleSelection(platform::Scene& scene) {
    BuildVehicleSelectionScene(scene, ContentDirectory());
}

void MenuScenes::BuildVehicleSelection(platform::Scene& scene,
                                       const std::filesystem::path& content_dir) {
    BuildVehicleSelectionScene(scene, content_dir);
}

void MenuScenes::BuildSelection(platform::Scene& scene) {
    BuildSelectionScene(scene);
}

}  // namespace stunt::content
