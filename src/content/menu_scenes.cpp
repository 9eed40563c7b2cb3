/*
 * Builds the main menu, the mode selection and the environment selection as object trees, widget
 * by widget. Each builder starts from `MenuBase`, which supplies the canvas, then lays out panels
 * and buttons, and then creates the screen component on `kScreenObject`, handing it Refs to those
 * widgets. Clicks that call the screen are wired last, since `On` needs the component to exist.
 * That order, widgets, then screen, then listeners, has to be kept when something is added. What a
 * click does is decided in the screen classes; the code here mostly passes them a button's index
 * or calls one of their methods.
 */
#include "content/menu_scenes.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "content/menu_build.h"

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
#include "platform/media/animator.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/renderer.h"
#include "platform/media/widgets.h"
#include "platform/scene/engine.h"
#include "platform/services/daily_reward_window.h"
#include "presentation/rotation3.h"

namespace stunt::content {

using namespace menu_build;

namespace {

// ------------------------------------------------------------------------------- main menu

struct SettingsPanel {
    // A plain reference: the scene owns the panel, and this bundle only carries it from
    // `AddSettingsPanel` to the scene's builder.
    GameObject& panel;
    std::array<Ref<platform::Button>, 3> schemes;  // wired to the menu once it exists
};

// The three scheme buttons come back without a click action, because the menu they call is created
// later. The volume sliders are complete here, since each carries its own `SoundSlider` and needs
// no menu. The panel's close button is added by `AddMenuButtons`.
SettingsPanel AddSettingsPanel(GameObject& canvas) {
    // Shown only on request: a hidden panel sends no opened report and lays no ad at start.
    GameObject& settings =
        Panel(canvas, "SettingsPanal", "settings_panel", {960, 540, 1200, 800}, false);
    Caption(settings, "Title", "Settings", {960, 220, 600, 90}, 64);
    Caption(settings, "ControlsTitle", "Controls", {960, 330, 600, 60});
    SettingsPanel built{settings, {}};
    // An alias, so the loop below fills the array inside the struct that is returned.
    auto& schemes = built.schemes;
    const char* scheme_labels[] = {"Buttons", "Steering", "Tilt"};
    for (int i = 0; i < 3; ++i) {
        // Centres fall at x 660, 960 and 1260; with a width of 260 that leaves gaps of 40. The
        // position in the array is also the number later passed to `CarControl`, so reordering the
        // labels changes which number a label sends.
        schemes[static_cast<std::size_t>(i)] =
            MenuButton(settings, Numbered("VehicleInput", i), scheme_labels[i],
                       {660.0f + 300.0f * static_cast<float>(i), 420, 260, 100});
    }
    const std::pair<const char*, game::soundEnum> sliders[] = {
        {"MusicVolume", game::soundEnum::Music}, {"SoundVolume", game::soundEnum::Audio}};
    // The rows are 110 apart: Music at y 560, Sound at 670. A third row would land at 780, just
    // above the privacy link that `MenuPieces` puts at 880.
    float y = 560;
    for (const auto& entry : sliders) {
        const char* name = entry.first;  // clang 14 captures no structured binding
        const game::soundEnum type = entry.second;
        // `LabelledSlider` returns the slider, not its caption, so the `SoundSlider` added below
        // lands on the same object as the widget it works with.
        GameObject& slider =
            LabelledSlider(settings, name, type == game::soundEnum::Music ? "Music" : "Sound",
                           {620, y, 240, 60}, {1040, y, 600, 40})
                .gameObject();
        slider.AddComponent<game::SoundSlider>([&](game::SoundSlider& s) { s.Slidertype = type; });
        y += 110;
    }
    return built;
}

// Built without its Yes and No buttons, which need the menu and come from `AddMenuButtons`. The ad
// slot is a child of the panel, so it is hidden and shown along with the question.
GameObject& AddExitPanel(GameObject& canvas) {
    GameObject& exit = Panel(canvas, "ExitPanal", "exit_panel", {960, 540, 1000, 600}, false);
    Caption(exit, "Question", "Do you really want to quit?", {960, 400, 900, 90}, 56);
    exit.CreateChild("NativeAdSlot").AddComponent<game::NativeAdSlot>([](game::NativeAdSlot& s) {
        s.sceneIndex = 4;
    });
    return exit;
}

// The menu's buttons, each calling the operation of the same name.
void AddMenuButtons(GameObject& main_panel, GameObject& settings, GameObject& exit,
                    game::MainMenu& menu) {
    using Op = void (game::MainMenu::*)();
    // One row per button. The member pointer in `op` lets a single loop wire buttons that call
    // different menu methods; each such method must take no arguments and return nothing.
    struct Entry {
        GameObject* parent = nullptr;
        const char* name = nullptr;
        const char* label = nullptr;
        Rect rect;
        Op op = nullptr;
    };
    // "Cencle" appears twice, under different parents: the settings and exit panels each get their
    // own close button, and both call the same method. A lookup by that name therefore has to
    // start from the right panel.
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
    // `op` is copied into the callback because `buttons` is local and gone by the time a click
    // arrives; capturing `b` by reference would leave it dangling.
    for (const Entry& b : buttons)
        MenuButton(*b.parent, b.name, b.label, b.rect,
                   On(menu, [op = b.op](game::MainMenu& m) { (m.*op)(); }));
}

// Must run after `AddMenuButtons`, which creates the "HelpButton" looked up here; the result of
// the lookup is used without a null check. The button ends up with two listeners, the menu's own
// `HelpButton` and the one that shows this page.
void AddHelpPage(GameObject& canvas, GameObject& main_panel, game::MainMenu& menu) {
    // The help button only hides the main panel; the scene shows the controls page in its place
    // and brings the main panel back when the page closes.
    GameObject& help = Panel(canvas, "HelpPanel", "help_panel", {960, 540, 1400, 800}, false);
    Caption(help, "Text",
            "Drive with the pedals and arrows, the steering wheel or by tilting the phone. Reach "
            "the finish before the time runs out; landing a jump keeps you on the track.",
            {960, 500, 1200, 360});
    // Both listeners below keep a copy of `show_help`, so it carries a Ref and checks it instead
    // of holding a reference to the page.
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
                   // The page is hidden first and without regard to the menu, so it closes even if
                   // the menu component is gone; `Cencle` then runs only if it still exists.
                   show_help(false);
                   if (ref) ref->Cencle();
               });
}

// The panels come first because `MenuPieces` and the `MainMenu` fields need them; the click wiring
// comes last because it needs the menu.
void BuildMainMenuScene(platform::Scene& scene) {
    GameObject& canvas = MenuBase(scene, "menu_background").canvas;

    GameObject& main_panel = Panel(canvas, "MainMenuPanal", "menu_panel", {960, 540, 1920, 1080});
    Caption(main_panel, "Title", std::string(GameName()), {960, 180, 1200, 140}, 96);
    // The next promoted game's picture, beside the more-games button.
    PromotionBuilder::AddButton(main_panel, {220, 900, 260, 120});
    main_panel.CreateChild("IconAdSlot").AddComponent<game::IconAdSlot>([](game::IconAdSlot& s) {
        s.sceneIndex = 0;
    });

    SettingsPanel settings_panel = AddSettingsPanel(canvas);
    GameObject& settings = settings_panel.panel;
    // Refers to the array in `settings_panel`, which lives to the end of this function; the
    // listeners added below hold the menu and an index, not this array.
    std::array<Ref<platform::Button>, 3>& schemes = settings_panel.schemes;

    GameObject& exit = AddExitPanel(canvas);

    canvas.CreateChild("DailyReward").AddComponent<platform::DailyRewardWindow>();
    MenuPieces::AddToMainMenu(main_panel, settings, exit);

    // The fields are filled in the callback given to `AddComponent`, from panels that must already
    // exist at this point.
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
    // Completes the buttons left open by `AddSettingsPanel`. `i` is captured by value, so the
    // third button, "Tilt", calls `CarControl(2)` long after the loop has ended.
    for (int i = 0; i < 3; ++i) {
        schemes[static_cast<std::size_t>(i)]->onClick.AddListener(
            On(menu, [i](game::MainMenu& m) { m.CarControl(i); }));
    }

    AddMenuButtons(main_panel, settings, exit, menu);
    AddHelpPage(canvas, main_panel, menu);
}

// -------------------------------------------------------------------------- mode selection

void BuildModeSelectionScene(platform::Scene& scene) {
    GameObject& canvas = MenuBase(scene, "mode_background").canvas;
    GameObject& panel = Panel(canvas, "ModePanel", "mode_panel", {960, 540, 1920, 1080});
    Caption(panel, "Title", "Choose a mode", {960, 140, 1000, 110}, 80);

    // Parallel lists: entry `i` of both belongs to mode `i`, the number that `ButtonControl`
    // receives.
    std::vector<Ref<platform::Button>> modes;
    std::vector<Ref<platform::Image>> glow;
    const char* labels[] = {"Stunt mode", "Drag mode"};
    for (int i = 0; i < 2; ++i) {
        // Centres fall at x 620 and 1300. The lock overlay below repeats the second rect as
        // literal numbers, so moving or resizing the mode-1 button means changing the overlay too.
        const Rect rect{620.0f + 680.0f * static_cast<float>(i), 540, 600, 520};
        platform::Button& button = MenuButton(panel, Numbered("ModeButtons", i), labels[i], rect);
        GameObject& highlight = button.gameObject().CreateChild(Numbered("Glow", i));
        // The glow is 40 wider and higher on the same centre, which leaves a border of 20 on each
        // side of the button.
        glow.emplace_back(
            Picture(highlight, "mode_glow", {rect.x, rect.y, rect.width + 40, rect.height + 40}));
        modes.emplace_back(button);
    }
    // The lock overlay sits on the mode-1 button and answers taps with the notice.
    platform::Button& lock = MenuButton(modes[1]->gameObject(), "StairsLock",
                                        "Complete 10 stunt levels", {1300, 540, 600, 520});

    // Hidden at start and placed on the canvas, not the mode panel. The screen receives it as
    // `LockDialuge`.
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
    // One method serves both ends of the notice: the overlay passes true, the notice's OK button
    // passes false.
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
    // Shorter than the other lists: the first world gets no lock, so `locks` holds two entries
    // against three buttons, glows and bars.
    std::vector<Ref<GameObject>> locks;
    std::vector<Ref<GameObject>> bars;
    const char* labels[] = {"City", "Space", "Mountains"};
    // Indexed by world number. The level counts are only words here; nothing in this function
    // applies them, so the captions must be kept in step with the rule that opens the worlds.
    const char* how[] = {"", "Complete 2 stunt levels to open space",
                         "Complete 6 stunt levels to open the mountains"};
    for (int i = 0; i < 3; ++i) {
        // Centres fall at x 460, 960 and 1460; a width of 440 leaves gaps of 60, or 20 between the
        // glows, which are 40 wider.
        const Rect rect{460.0f + 500.0f * static_cast<float>(i), 520, 440, 520};
        platform::Button& button = MenuButton(panel, Numbered("Buttons", i), labels[i], rect);
        GameObject& highlight = button.gameObject().CreateChild(Numbered("Glow", i));
        glow.emplace_back(
            Picture(highlight, "env_glow", {rect.x, rect.y, rect.width + 40, rect.height + 40}));
        // Lock numbers run one behind world numbers: world 2 gets "lockImg 1", stored at
        // `locks[1]`. Code that goes from a world to its lock has to subtract one and leave out
        // world 0.
        if (i > 0) {
            GameObject& lock = button.gameObject().CreateChild(Numbered("lockImg", i - 1));
            Picture(lock, "lock", {rect.x, rect.y, 160, 160});
            locks.emplace_back(lock);
        }
        // The three bars share one spot and start hidden, so they are meant to be shown one at a
        // time; two active bars would cover each other.
        GameObject& bar = panel.CreateChild(Numbered("LockTextBar", i));
        bar.SetActive(false);
        Picture(bar, "lock_bar", {960, 850, 1100, 90});
        Caption(bar, "Text", i == 0 ? "Always open" : how[i], {960, 850, 1000, 80});
        bars.emplace_back(bar);
        buttons.emplace_back(button);
    }

    // Starts hidden, and no listener here opens it: the screen gets it as `UnlockDialog`, and the
    // "Great" button asks the screen to close it.
    GameObject& dialog = Panel(canvas, "UnlockDialog", "notice_panel", {960, 540, 900, 460}, false);
    Caption(dialog, "Text", "A new world is open!", {960, 480, 800, 120}, 60);

    // Created before the screen, unlike the mode scene's Next button, because `EnvSelection` takes
    // it as a field. Its click can be wired only afterwards, once the screen exists.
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
    // Same numbering as `Buttons`, so a tap on "Mountains" calls `ButtonControl(2)`.
    for (int i = 0; i < 3; ++i) {
        buttons[static_cast<std::size_t>(i)]->onClick.AddListener(
            On(screen, [i](game::EnvSelection& e) { e.ButtonControl(i); }));
    }
    next.onClick.AddListener(On(screen, [](game::EnvSelection& e) { e.NextButton(); }));
    MenuButton(dialog, "CloseUnlockDialog", "Great", {960, 660, 260, 100},
               On(screen, [](game::EnvSelection& e) { e.CloseUnlockDialog(); }));
    MenuButton(panel, "BackButton", "Back", {160, 980, 220, 100},
               On(screen, [](game::EnvSelection& e) { e.BackButton(); }));
    // Comes after the screen because the reward is paid through it: `FreeCash` calls
    // `AddRewardCash` on whichever screen type it is given, so that type must have the method.
    FreeCash(panel, "showRewardedVideo", {1400, 860, 300, 100}, screen);
}

}  // namespace

// The public entries only forward, which keeps the builders private to this file. They do not look
// for objects already in the scene, so calling one twice on the same scene would run the whole
// construction again.
void MenuScenes::BuildMainMenu(platform::Scene& scene) {
    BuildMainMenuScene(scene);
}

void MenuScenes::BuildModeSelection(platform::Scene& scene) {
    BuildModeSelectionScene(scene);
}

void MenuScenes::BuildEnvSelection(platform::Scene& scene) {
    BuildEnvSelectionScene(scene);
}

}  // namespace stunt::content
