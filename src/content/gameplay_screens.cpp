/*
 * Builds the canvas of the gameplay scene and stores references to its panels, texts and bars in
 * one UIObj, through which the level code reaches them. BuildCanvas calls the adders in turn; the
 * complete screen must come before the rate-us screen, which writes into its component. Clicks
 * travel either to the MainScript controller or to a component held by a Ref that is tested at the
 * time of the click. BuildHints needs the finished UIObj, because it hangs its hints on the HUD
 * panel and passes on the help panel.
 */
#include "content/gameplay_build.h"

namespace stunt::content::gameplay_build {
namespace {

// ---- screens ----

// An offer: the watch button plays a video whose reward resumes the run; the close button
// declines it.
void Offer(GameObject& panel, const std::string& title, int placement, void (MainScript::*resume)(),
           void (MainScript::*decline)(), const char* decline_name) {
    Label(panel, "Title", title, {960, 360, 1000, 100});
    GameObject& watch = panel.CreateChild("WatchVideo");
    GameObject& no_video = Hidden(panel.CreateChild("NoVideo"));
    Label(no_video, "Label", "No video available right now", {960, 700, 800, 60});
    // The reward listener copies the member pointer resume, since it runs long after Offer has
    // returned and a reference to the parameter would dangle. The controller is looked up only
    // when the reward arrives, and without one the reward does nothing.
    auto& video = watch.AddComponent<game::RewardedVideo>([&](game::RewardedVideo& v) {
        v.index = placement;
        v.NoVideo = no_video;
        v.AfterRewardVideo.AddListener([resume] {
            if (MainScript* main = MainScript::Instance()) (main->*resume)();
        });
    });
    platform::Ref<game::RewardedVideo> ref(video);
    ButtonOn(watch, "Watch a video", {960, 560, 500, 120}, [ref] {
        if (ref) ref->showRewardedVideo();
    });
    ControllerButton(panel, decline_name, "No, thanks", {960, 820, 400, 90},
                     [decline](MainScript& m) { (m.*decline)(); });
}

// The result panel counts its amounts up a moment after it shows; the end of the reward's count
// offers the double reward.
void CountUpResult(GameObject& result, const game::UIObj& ui,
                   const platform::Ref<game::LevelCompleteUI>& complete) {
    // Both amounts must already carry a CashIncrement: the pointers are dereferenced without a
    // test, so this runs after AddCompleteScreen has added them.
    auto* reward = ui.CashText->GetComponent<game::CashIncrement>();
    reward->OnComplete.AddListener([complete] {
        if (complete) complete->OpenDoubleReward();
    });
    // The listener below takes a copy of this array, so it depends neither on this stack frame nor
    // on the UIObj, and each Ref is tested before use.
    platform::Ref<game::CashIncrement> counters[] = {
        platform::Ref<game::CashIncrement>(*reward),
        platform::Ref<game::CashIncrement>(*ui.TotalCash->GetComponent<game::CashIncrement>())};
    result.AddComponent<game::CountDown>([&](game::CountDown& c) {
        c.From = kResultCountDelay;
        // Once per level: the panel shows again after the offer, with the doubled count running.
        c.OnComplete.AddListener([counters] {
            for (const auto& counter : counters) {
                // Each counter is judged by its own action flag, so one that is already running is
                // left alone while the other can still be started.
                if (counter && !counter->action) counter->Action(true);
            }
        });
    });
}

// The speedometer: a dial whose fill, needle and number the vehicle package's dashboard sets
// from the driven vehicle every frame. Bottom right, below the pedals.
void AddSpeedometer(GameObject& hud, game::UIObj& ui) {
    constexpr Rect kDial{1700, 930, 240, 240};
    ui.SpeedBar = Widget<platform::Image>(hud, "SpeedBar", kDial);
    ui.SpeedBar->sprite = "speed_dial";
    ui.SpeedBar->fillAmount = 0;
    GameObject& dial = ui.SpeedBar->gameObject();
    // Children are placed in canvas coordinates, not as offsets from the dial: the needle repeats
    // the dial's own x and y, the number lands at y 930 + 55 = 985 and the unit at 930 + 95 =
    // 1025. Moving kDial moves them all together.
    ui.speedneedle = Widget<platform::Image>(dial, "speedneedle", {kDial.x, kDial.y, 16, 200});
    // The field's type does not offer sprite, so the cast goes back to the Image that the line
    // above has just created; it holds only as long as the needle is made as an Image.
    static_cast<platform::Image&>(*ui.speedneedle).sprite = "speed_needle";
    ui.speedtext = Label(dial, "speedtext", "0", {kDial.x, kDial.y + 55, 140, 56});
    ui.speedtext->fontSize = 48;
    Label(dial, "Unit", "km/h", {kDial.x, kDial.y + 95, 120, 32}).fontSize = 26;
    dial.AddComponent<platform::VehicleDashboard>([&](platform::VehicleDashboard& d) {
        d.speedText = *ui.speedtext;
        d.dial = *ui.SpeedBar;
        d.needle = *ui.speedneedle;
    });
}

// The HUD: time, health, speed, level, pause and the input scheme buttons.
void AddHud(platform::Scene& scene, GameObject& canvas, game::UIObj& ui) {
    GameObject& hud = Panel(canvas, "GamePlayScreen");
    // Stored first because this panel is also the parent for things added later from outside this
    // function, such as the hints and the ghost's gap text.
    ui.GamePlayScreen = hud;
    // Laid out round the edges, clear of each other, of the driving controls (bottom left and
    // right) and of a banner's band at the top or the bottom centre.
    ui.TimeText = Label(hud, "TimeText", "00:00", {960, 140, 240, 70});
    ui.HealthBar = Widget<platform::Image>(hud, "HealthBar", {230, 60, 360, 34});
    ui.HealthBar->filled = true;
    ui.HealthBar->fillMethod = platform::FillMethod::Horizontal;
    ui.HealthBar->fillAmount = 1;
    ui.HealthBar->color = {0.35f, 0.85f, 0.4f, 1};
    AddSpeedometer(hud, ui);
    GameObject& level_number = hud.CreateChild("CurrentLevel");
    // The text is made before CurrentLevel so that the component can be handed a reference to it
    // while it is being configured.
    auto& level_text = level_number.AddComponent<platform::Text>([](platform::Text& t) {
        t.rect = {1600, 60, 240, 60};
    });
    level_number.AddComponent<game::CurrentLevel>([&](game::CurrentLevel& c) {
        c.text = level_text;
        c.PreString = "Level";
        c.check = true;
    });
    ControllerButton(hud, "PauseButton", "II", {1850, 60, 100, 100},
                     [](MainScript& m) { m.PauseButton(); });
    const char* schemes[3] = {"Touch", "Wheel", "Tilt"};
    for (int i = 0; i < 3; ++i) {
        // The slot in VehicleInput, the label and the number given to CarControl all share the
        // index i, so the three schemes can only be reordered together. The x positions are 120,
        // 285 and 450: a step of 165 for buttons 150 wide leaves gaps of 15.
        ui.VehicleInput[static_cast<std::size_t>(i)] =
            ControllerButton(hud, "VehicleInput " + std::to_string(i), schemes[i],
                             {120.0f + 165.0f * static_cast<float>(i), 150, 150, 64},
                             [i](MainScript& m) { m.CarControl(i); });
    }
    ui.canvas2 = scene.CreateObject("canvas2");  // the set-up's first frame shows it with the HUD
}

// All three operations get true here, as on the failure screen, while the Home buttons of the
// campaign-end and mode-unlocked panels pass false. Check the argument when copying a button from
// one panel to another.
void AddPauseScreen(GameObject& canvas, game::UIObj& ui) {
    GameObject& pause = Panel(canvas, "PauseScreen");
    ui.PauseScreen = pause;
    Label(pause, "Title", "Paused", {960, 300, 600, 100});
    ControllerButton(pause, "ResumeButton", "Resume", {960, 500, 400, 100},
                     [](MainScript& m) { m.ResumeButton(true); });
    ControllerButton(pause, "RestartButton", "Restart", {960, 640, 400, 100},
                     [](MainScript& m) { m.RestartButton(true); });
    ControllerButton(pause, "HomeButton", "Home", {960, 780, 400, 100},
                     [](MainScript& m) { m.HomeButton(true); });
}

// The result, the double-reward offer and the buttons that lead on.
game::LevelCompleteUI& AddCompleteScreen(GameObject& canvas, game::UIObj& ui) {
    // The panel holds three parts: the result, the double-reward offer and the row of buttons. The
    // end of the reward count calls OpenDoubleReward; from there a watched video leads to
    // OpenCompleteButtons and a refusal to DoubleNoThanks.
    GameObject& complete = Panel(canvas, "LevelCompleteScreen");
    ui.LevelCompleteScreen = complete;
    GameObject& result = complete.CreateChild("CompleteScreen");
    Label(result, "Title", "Level complete", {960, 200, 800, 100});
    // The ghost race builder finds the result panel as the parent of this label, so moving the
    // label elsewhere would take the best-time text with it.
    ui.LCTimeText = Label(result, "LCTimeText", "", {960, 360, 400, 70});
    // One loop makes both amounts, and the address of the field tells which is being made: the
    // reward goes to y 460, the total to y 560.
    for (platform::Ref<platform::Text>* field : {&ui.CashText, &ui.TotalCash}) {
        const bool reward = field == &ui.CashText;
        GameObject& text = result.CreateChild(reward ? "CashText" : "TotalCash");
        *field = text.AddComponent<platform::Text>([&](platform::Text& t) {
            t.rect = {960, reward ? 460.0f : 560.0f, 400, 70};
        });
        // The counter sits on the same object as its text, because CountUpResult looks it up with
        // GetComponent from the Text reference.
        text.AddComponent<game::CashIncrement>();
    }
    GameObject& double_reward = Hidden(complete.CreateChild("DoubleReward"));
    Track(double_reward);
    ui.DoubleReward = double_reward;
    GameObject& row = Hidden(complete.CreateChild("Buttons"));
    auto& complete_ui = complete.AddComponent<game::LevelCompleteUI>([&](auto& c) {
        c.CompleteScreen = result;
        c.DoubleReward = double_reward;
        c.Buttons = row;
    });
    platform::Ref<game::LevelCompleteUI> complete_ref(complete_ui);
    for (const char* name : {"Next", "ReStart", "Home"}) {
        // The first letter picks the column: "Next" stays at 660, "ReStart" gets 660 + 300 = 960
        // and "Home" 660 + 600 = 1260. Another name starting with neither R nor H would land on
        // top of "Next". The same string goes to ButtonPress, so it is more than a caption;
        // capturing the bare pointer works because the names are string literals.
        TextButton(row, name, name,
                   {660.0f + 300.0f * (name[0] == 'R') + 600.0f * (name[0] == 'H'), 900, 260, 100},
                   [complete_ref, name] {
                       if (complete_ref) complete_ref->ButtonPress(name);
                   });
    }
    GameObject& double_watch = double_reward.CreateChild("WatchVideo");
    auto& double_video = double_watch.AddComponent<game::RewardedVideo>([&](auto& v) {
        v.index = kDoubleRewardPlacement;
        // The reward is doubled before the buttons open, so the player cannot leave the screen
        // ahead of it. The two steps are tested separately: without a controller the buttons still
        // open.
        v.AfterRewardVideo.AddListener([complete_ref] {
            if (MainScript* main = MainScript::Instance()) main->DoubleReward();
            if (complete_ref) complete_ref->OpenCompleteButtons();
        });
    });
    platform::Ref<game::RewardedVideo> double_ref(double_video);
    ButtonOn(double_watch, "Double it: watch a video", {960, 690, 640, 120}, [double_ref] {
        if (double_ref) double_ref->showRewardedVideo();
    });
    TextButton(double_reward, "DoubleNoThanks", "No, thanks", {960, 820, 400, 90}, [complete_ref] {
        if (complete_ref) complete_ref->DoubleNoThanks();
    });
    // Comes last, since it needs both counters in place and the reference to the finished
    // LevelCompleteUI.
    CountUpResult(result, ui, complete_ref);
    return complete_ui;
}

// The campaign's two ends and the failure screen with its three reasons.
void AddEndAndFailScreens(GameObject& canvas, game::UIObj& ui) {
    // Each tuple carries a pointer to the field to fill, the object name and the title. The braces
    // form an initializer list, so every entry must deduce to the same tuple type, which means
    // each field added here must have the same type as the others.
    for (auto [field, name, title] :
         {std::tuple{&ui.AllLevelComplete, "AllLevelComplete", "Every level complete!"},
          std::tuple{&ui.StuntModeComplete, "StuntModeComplete", "Stunt mode complete!"}}) {
        GameObject& panel = Panel(canvas, name);
        *field = panel;
        Label(panel, "Title", title, {960, 300, 1000, 100});
        ControllerButton(panel, "ModeSelection", "Modes", {760, 700, 340, 100},
                         [](MainScript& m) { m.ModeSelection(); });
        ControllerButton(panel, "HomeButton", "Home", {1160, 700, 340, 100},
                         [](MainScript& m) { m.HomeButton(false); });
    }
    GameObject& fail = Panel(canvas, "LevelFailScreen");
    ui.LevelFailScreen = fail;
    // The position is the reason's number, kept as the index into failGuid: 0 for time, 1 for a
    // wreck, 2 for a fall. The offers' video placements follow another order, with the fall at 2
    // and the wreck at 3, so the two numberings cannot be swapped.
    const char* fail_hints[3] = {"Time is up", "The vehicle is wrecked", "The vehicle fell"};
    for (std::size_t i = 0; i < 3; ++i) {
        GameObject& hint = Hidden(fail.CreateChild("failGuid " + std::to_string(i)));
        Label(hint, "Label", fail_hints[i], {960, 400, 800, 80});
        ui.failGuid[i] = hint;
    }
    ControllerButton(fail, "RestartButton", "Restart", {760, 700, 340, 100},
                     [](MainScript& m) { m.RestartButton(true); });
    ControllerButton(fail, "HomeButton", "Home", {1160, 700, 340, 100},
                     [](MainScript& m) { m.HomeButton(true); });
}

// Stars are built first, then the dialog that takes their gold fills, and only then the click
// listeners, which need a reference to the dialog. The panel is also stored in the complete
// screen's component, so that component must exist already.
void AddRateUsScreen(GameObject& canvas, game::UIObj& ui, game::LevelCompleteUI& complete_ui) {
    GameObject& rate = Panel(canvas, "RateUsScreen");
    ui.RateUsScreen = rate;
    complete_ui.RateUsScreen = rate;
    GameObject& stars = rate.CreateChild("StarsObj");
    GameObject& confirm = Hidden(rate.CreateChild("RateusB"));
    GameObject& thanks = Hidden(rate.CreateChild("ThankYouNote"));
    Label(thanks, "Label", "Thank you!", {960, 540, 600, 80});
    std::vector<Object> filled;
    std::vector<platform::Button*> star_buttons;
    for (int i = 1; i <= kRateStars; ++i) {
        // Stars count from 1, so the first is centred at x 760 and the third at 960; a step of 100
        // with a width of 90 leaves gaps of 10.
        auto& star =
            Widget<platform::Button>(stars, "Star " + std::to_string(i),
                                     {660.0f + 100.0f * static_cast<float>(i), 540, 90, 90});
        star_buttons.push_back(&star);
        // The gold of a chosen star lies under the star's mark.
        Rect gold = star.rect;
        // Only the size shrinks, from 90 to 70 each way; x and y stay those of the star.
        gold.width -= 20;
        gold.height -= 20;
        auto& fill = Widget<platform::Image>(star.gameObject(), "Filled", gold);
        fill.color = {1.0f, 0.8f, 0.15f, 1};
        filled.emplace_back(&Hidden(fill.gameObject()));
        Label(star.gameObject(), "Label", "*", star.rect);
    }
    auto& dialog = rate.AddComponent<game::RateUsControl>([&](game::RateUsControl& d) {
        d.Stars = filled;
        d.StarsObj = stars;
        d.RateusB = confirm;
        d.ThankYouNote = thanks;
    });
    game::ConnectRateUsDialog(dialog);
    platform::Ref<game::RateUsControl> dialog_ref(dialog);
    for (int i = 1; i <= kRateStars; ++i) {
        // The vector counts from 0 and the stars from 1: star 1 is star_buttons[0], yet the dialog
        // is told 1. The raw pointers are used only inside this function, while the listener keeps
        // the tested Ref and a copy of i.
        star_buttons[static_cast<std::size_t>(i - 1)]->onClick.AddListener([dialog_ref, i] {
            if (dialog_ref) dialog_ref->OnStarsClick(i);
        });
    }
    ButtonOn(confirm, "Rate", {960, 680, 300, 100}, [dialog_ref] {
        if (dialog_ref) dialog_ref->RateUs();
    });
    ControllerButton(rate, "RateUsClose", "Later", {960, 820, 300, 90},
                     [](MainScript& m) { m.RateUsClose(); });
}

// The three second-chance offers, each with its rewarded video.
void AddOffers(GameObject& canvas, game::UIObj& ui) {
    // The number is the video placement of the offer, and the two member functions belong
    // together: the first resumes the run after the reward, the second handles the refusal of that
    // same offer. Mixing pairs would compile, as all have the same signature.
    ui.WatchVideoScreen = Panel(canvas, "WatchVideoScreen");
    Offer(*ui.WatchVideoScreen, "Out of time! Watch a video for more time?", 1,
          &MainScript::GetMoreTime, &MainScript::WatchVideoClose, "WatchVideoClose");
    ui.ReSpawnByVideoScreen = Panel(canvas, "ReSpawnByVideoScreen");
    Offer(*ui.ReSpawnByVideoScreen, "You fell! Watch a video to go on?", 2,
          &MainScript::ReSpawnAfterVideo, &MainScript::RespawnWatchVideoClose,
          "RespawnWatchVideoClose");
    ui.HealthVideo = Panel(canvas, "HealthVideo");
    Offer(*ui.HealthVideo, "Wrecked! Watch a video to repair?", 3, &MainScript::ReHealthAfterVideo,
          &MainScript::ReHealthWatchVideoClose, "ReHealthWatchVideoClose");
}

void AddHelpPanel(GameObject& canvas, game::UIObj& ui) {
    GameObject& help = Panel(canvas, "helpPanel");
    ui.helpPanel = help;
    std::vector<Object> pages;
    const char* page_text[3] = {"Hold the gas to gather speed for the ramps",
                                "Brake before the yellow zones", "Park inside the bay to finish"};
    for (int i = 0; i < 3; ++i) {
        GameObject& page = help.CreateChild("Page " + std::to_string(i));
        Label(page, "Label", page_text[i], {960, 540, 1000, 200});
        // Page 0 stays active, so the panel opens on it; the order of the pages vector is the
        // order handed to HelpPanel.
        if (i > 0) page.SetActive(false);
        pages.emplace_back(page);
    }
    auto& help_panel =
        help.AddComponent<game::HelpPanel>([&](game::HelpPanel& h) { h.panels = pages; });
    platform::Ref<game::HelpPanel> help_ref(help_panel);
    TextButton(help, "Left", "<", {200, 540, 120, 120}, [help_ref] {
        if (help_ref) help_ref->Left();
    });
    TextButton(help, "Right", ">", {1720, 540, 120, 120}, [help_ref] {
        if (help_ref) help_ref->Right();
    });
    TextButton(help, "Close", "X", {1800, 120, 100, 100}, [help_ref] {
        if (help_ref) help_ref->Close();
    });
}

void AddParking(GameObject& canvas, game::UIObj& ui) {
    GameObject& parking = canvas.CreateChild("ParkingUI");  // the set-up hides it
    ui.ParkingUI = parking;
    // Only the fill mode is set here, not a starting amount; the component receives the bar
    // through LoadingBar.
    auto& bar = Widget<platform::Image>(parking, "LoadingBar", {960, 900, 600, 40});
    bar.filled = true;
    bar.fillMethod = platform::FillMethod::Horizontal;
    parking.AddComponent<game::ParkingUI>([&](game::ParkingUI& p) { p.LoadingBar = bar; });
}

// This panel is returned instead of being written to the UIObj, and BuildCanvas keeps it in
// Screens::modeUnlocked.
Object AddModeUnlocked(GameObject& canvas) {
    GameObject& unlocked = Panel(canvas, "modeunlockedpanel");
    Label(unlocked, "Label", "A new mode is open!", {960, 540, 900, 100});
    // It stands in for the complete screen, so it leads on as that does.
    ControllerButton(unlocked, "NextLevelButton", "Next", {660, 760, 300, 100},
                     [](MainScript& m) { m.NextLevelButton(); });
    ControllerButton(unlocked, "ModeSelection", "Modes", {960, 760, 300, 100},
                     [](MainScript& m) { m.ModeSelection(); });
    ControllerButton(unlocked, "HomeButton", "Home", {1260, 760, 300, 100},
                     [](MainScript& m) { m.HomeButton(false); });
    return unlocked;
}

}  // namespace

// The complete screen offers the double reward only when its video is ready: it is fetched as
// the level starts.
void FetchDoubleRewardVideo() {
    // Does nothing without an engine, without an ads service or before the plugins are
    // initialized. The engine is tested first because Present takes it by reference. The placement
    // is the same constant that the watch button uses, so the video fetched is the one it will ask
    // for.
    platform::Engine* engine = platform::Engine::CurrentOrNull();
    platform::Ads* ads = engine ? platform::Ads::Present(*engine) : nullptr;
    if (ads && game::PluginsInitialization::isPluginInitialized)
        ads->LoadRewarded(kDoubleRewardPlacement);
}

Screens BuildCanvas(platform::Scene& scene) {
    Screens s;
    // An alias into the result, so whatever the adders write to ui is returned with s. Listeners
    // must not capture it by reference, as it refers to a local; they copy the Refs they need.
    game::UIObj& ui = s.ui;
    GameObject& canvas = scene.CreateObject("Canvas");
    AddHud(scene, canvas, ui);
    // The starting and resume countdowns.
    GameObject& start = Panel(canvas, "CountDown", true);
    s.startCountdown = start;
    ui.ResumeCount = Panel(canvas, "ResumeCount", true);  // the set-up hides it
    AddPauseScreen(canvas, ui);
    game::LevelCompleteUI& complete_ui = AddCompleteScreen(canvas, ui);
    AddEndAndFailScreens(canvas, ui);
    AddRateUsScreen(canvas, ui, complete_ui);
    AddOffers(canvas, ui);
    AddHelpPanel(canvas, ui);
    AddParking(canvas, ui);
    s.modeUnlocked = AddModeUnlocked(canvas);
    return s;
}

// The view buttons of the HUD, each named after the operation it calls. The passenger seat is a
// glance: the chosen view comes back a moment later.
void AddViewButtons(GameObject& hud, game::vantor::CameraControl& views) {
    platform::Ref<game::vantor::CameraControl> ref(views);
    TextButton(hud, "ChangeView", "View", {1850, 200, 100, 100}, [ref] {
        if (ref) ref->ChangeView();
    });
    TextButton(hud, "PickPassengerView", "Seat", {1850, 320, 100, 100}, [ref] {
        // The order of the two calls matters: the passenger view is picked first, then ResetCamera
        // arranges the return. Both are skipped once the camera control is gone.
        if (!ref) return;
        ref->PickPassengerView();
        ref->ResetCamera();
    });
}

// The hint board: one hint per stage after None. The hints are HUD widgets, so that they leave
// the screen with it when the level ends, fails or pauses; the board itself stays in the scene's
// root, where the scene events always find it.
void BuildHints(platform::Scene& scene, const game::UIObj& ui) {
    GameObject& board = scene.CreateObject("HelpThings");
    // Entry 0 belongs to SpeedUp, the first stage after None, so the texts must keep the order of
    // the stages. Raising kHintCount without adding a text leaves a null pointer at the end of the
    // array.
    const char* hints[kHintCount] = {"Speed up!", "Slow down", "Turn left", "Turn right",
                                     "Mind the traffic"};
    std::vector<Object> objects;
    for (int i = 0; i < kHintCount; ++i) {
        // All hints share one rectangle, so they start hidden and would overlap if two were shown
        // together.
        GameObject& hint = Hidden(ui.GamePlayScreen->CreateChild("HelpObj " + std::to_string(i)));
        Label(hint, "Label", hints[i], {960, 240, 800, 90});
        objects.emplace_back(hint);
    }
    board.AddComponent<game::HelpThings>([&](game::HelpThings& h) {
        h.HelpStage = game::Stage::SpeedUp;
        h.HelpObj = objects;
        h.HelpPanel = ui.helpPanel;
    });
}
}  // namespace stunt::content::gameplay_build
