/*
 * Builds the object trees of two menu screens, choosing a vehicle and choosing a level, and ties
 * their buttons to the components that run them. Both builders follow one path: they create the
 * visible objects, keep handles to them in a small struct, copy these into the fields of a
 * BusSelection or LevelSelection component, and then add click listeners that call that component.
 * The vehicle screen also sets up a row of 3D stands from the catalog, with lists in catalog
 * order. The level screen uses parallel lists in which the position is the cell number, so the
 * order of creation must not change.
 */
#include "content/menu_build.h"
#include "content/menu_scenes.h"

namespace stunt::content {

using namespace menu_build;

namespace {

// ----------------------------------------------------------------------- vehicle selection

constexpr float kStandSpacing = 16.0f;  // metres between showroom stands

// A stand per vehicle of the catalog, each with its turntable and viewpoint, and the ambience.
struct Showroom {
    // The three lists grow together, one element per catalog entry in catalog order, so a single
    // index finds a vehicle's viewpoint, price and stats.
    std::vector<Ref<GameObject>> viewpoints;
    std::vector<int> prices;
    std::vector<game::specification> specs;
};

// Walks the catalog once and returns the lists the selection screen needs. An empty catalog still
// gives the showroom object and its ambience, with empty lists.
Showroom BuildShowroom(platform::Scene& scene, const VehicleCatalog& catalog) {
    GameObject& showroom = scene.CreateObject("Showroom");
    Showroom built;
    for (const VehicleEntry& entry : catalog.vehicles) {
        GameObject& stand = showroom.CreateChild(kStandPrefix + std::to_string(entry.number));
        // The place comes from the vehicle's own number rather than a loop counter: number 0
        // stands at x = 0 and number 3 at x = 48.
        stand.transform().SetLocalPosition(
            {kStandSpacing * static_cast<float>(entry.number), 0, 0});
        // The plinth is a sibling of the vehicle, not its parent. Its flattened scale would
        // otherwise be inherited and distort the model.
        GameObject& plinth = stand.CreateChild("Plinth");
        plinth.transform().SetLocalScale({6, 0.3f, 15});
        plinth.transform().SetLocalPosition({0, -0.35f, 0});
        plinth.AddComponent<platform::Renderer>(
            [](platform::Renderer& r) { r.shape = platform::MeshShape::Cylinder; });
        plinth.AddComponent<game::Rotation3>();  // a slow turntable
        // Not drivable, so BuildVehicle leaves out the engine sound, the controller and the brake
        // light component; the body and wheels are still built.
        BuildVehicle(scene, entry, {.parent = &stand.transform(), .drivable = false});
        // A child of the stand, so the catalog gives the viewpoint relative to the vehicle's stand
        // and the same numbers hold wherever the stand is placed.
        GameObject& view = stand.CreateChild(Numbered("vehicalPos", entry.number));
        view.transform().SetLocalPosition(entry.viewpoint.position);
        view.transform().SetLocalEulerAngles(entry.viewpoint.eulerAngles);
        // All three pushes belong to the same pass. Skipping one for some vehicle would shift that
        // list against the others.
        built.viewpoints.emplace_back(view);
        built.prices.push_back(entry.price);
        built.specs.push_back(entry.stats);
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
    return built;
}

// The three stat bars of the chosen vehicle: speed, power, charge.
std::array<Ref<platform::Slider>, 3> AddStatBars(GameObject& panel) {
    GameObject& stats = panel.CreateChild("Stats");
    Picture(stats, "stats_panel", {300, 260, 480, 360});
    std::array<Ref<platform::Slider>, 3> bars;
    // The order here becomes the order of the returned array, which the scene builder assigns by
    // position to speed, Power and chargeCap.
    const std::pair<const char*, const char*> bar_names[] = {
        {"speed", "Speed"}, {"Power", "Power"}, {"chargeCap", "Charge"}};
    for (std::size_t i = 0; i < 3; ++i) {
        // The rows lie 100 units apart, at y = 160, 260 and 360.
        const float y = 160.0f + 100.0f * static_cast<float>(i);
        bars[i] = LabelledSlider(stats, bar_names[i].first, bar_names[i].second, {160, y, 180, 60},
                                 {380, y, 300, 36}, SliderRole::Readout);
    }
    return bars;
}

// Groups what the wiring needs for the length of one call; it holds references and owns nothing.
// The three buttons already exist because the screen has fields for them, while the three objects
// are parents for buttons that the wiring creates itself.
struct VehicleButtons {
    platform::Button& next;
    platform::Button& buy;
    platform::Button& upgrade;
    GameObject& upgrade_box;
    GameObject& upgrade_panel;
    GameObject& panel;
};

// Every button of the screen calls the selection's operation of its name.
void WireVehicleButtons(game::BusSelection& screen, const VehicleButtons& b) {
    // Inside these lambdas b is the BusSelection, hiding the bundle of the same name outside.
    b.next.onClick.AddListener(
        On(screen, [](game::BusSelection& b) { b.ControlsHandling("Next"); }));
    b.buy.onClick.AddListener(On(screen, [](game::BusSelection& b) { b.Buy(); }));
    // This button merely opens the upgrade panel by passing true. The purchase is made by the
    // second Upgrade button, inside the panel, and the Close button passes false.
    b.upgrade.onClick.AddListener(
        On(screen, [](game::BusSelection& b) { b.UpgradePanalButton(true); }));
    MenuButton(b.upgrade_box, "Upgrade", "Upgrade", {960, 640, 280, 100},
               On(screen, [](game::BusSelection& b) { b.Upgrade(); }));
    MenuButton(b.upgrade_panel, "UpgradePanalButton", "Close", {1400, 290, 100, 100},
               On(screen, [](game::BusSelection& b) { b.UpgradePanalButton(false); }));
    // The argument does not follow the arrows' order on the screen: the left arrow passes 1 and
    // the right arrow 0, as the object names say.
    MenuButton(b.panel, "BusChange 1", "<", {120, 540, 140, 180},
               On(screen, [](game::BusSelection& b) { b.BusChange(1); }));
    MenuButton(b.panel, "BusChange 0", ">", {1800, 540, 140, 180},
               On(screen, [](game::BusSelection& b) { b.BusChange(0); }));
    MenuButton(b.panel, "Back", "Back", {160, 980, 220, 100},
               On(screen, [](game::BusSelection& b) { b.ControlsHandling("Back"); }));
}

void BuildVehicleSelectionScene(platform::Scene& scene, const std::filesystem::path& content_dir) {
    // The selection screen drives the main camera onto each vehicle's viewpoint.
    const MenuRoot root = MenuBase(scene, "garage_background", "camera");
    GameObject& canvas = root.canvas;
    GameObject& camera = root.camera;

    // Held until the function ends, because catalog below is a plain reference into the object
    // this pointer keeps alive.
    const std::shared_ptr<const VehicleCatalog> cached =
        VehicleCatalogLoader::LoadCached(content_dir / "vehicles.json");
    const VehicleCatalog& catalog = *cached;
    // A refused catalog is logged and the scene is built all the same. The loader returns it
    // without vehicles, so there are no stands and the viewpoint, price and stats lists stay
    // empty.
    if (!catalog.ok())
        scene.engine().log().Error("Vehicle selection without vehicles: " + catalog.error);

    const Showroom showroom = BuildShowroom(scene, catalog);

    GameObject& panel = Panel(canvas, "VehiclePanel", "garage_panel", {960, 540, 1920, 1080});
    GameObject& cash_bar = panel.CreateChild("CashBar");
    Picture(cash_bar, "cash_bar", {1650, 70, 420, 90});
    platform::Text& total = Caption(cash_bar, "Totalcash", "0$", {1680, 70, 320, 80}, 48);

    const std::array<Ref<platform::Slider>, 3> bars = AddStatBars(panel);

    GameObject& lock = panel.CreateChild("LockImg");
    Picture(lock, "lock", {960, 500, 200, 200});

    platform::Button& next = MenuButton(panel, "next_btn", "Select", {1720, 980, 280, 110});
    // The price tag and the buy button share this parent, so switching one object shows or hides
    // both.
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
    // The text here has the same rectangle as the question in upgradebox, and freecash2 lies where
    // the Upgrade button does, so the two boxes are meant to be shown in turn. This one starts
    // hidden.
    GameObject& cash_box = upgrade_panel.CreateChild("cashbox");
    cash_box.SetActive(false);
    Caption(cash_box, "Text", "Not enough cash. Watch a video for free cash!",
            {960, 460, 900, 120});

    // Built before the screen so the screen's fields can hold them; wired right after.
    auto& screen = scene.CreateObject(kScreenObject).AddComponent<game::BusSelection>();
    // These two need the finished screen component as an argument, and the screen needs the
    // objects they return. That is why the fields are filled after AddComponent instead of in its
    // callback. The second one sits in cash_box and so is hidden along with it.
    GameObject& free1 = FreeCash(panel, "freecash1", {1680, 180, 300, 100}, screen);
    GameObject& free2 = FreeCash(cash_box, "freecash2", {960, 640, 300, 100}, screen);
    // The three lists keep the catalog order, so the screen can use one index for all of them.
    screen.vehicalPos = showroom.viewpoints;
    screen.Price = showroom.prices;
    screen.TrainSpec = showroom.specs;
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

    // The values are matched to VehicleButtons by position. The last three are of the same type,
    // so swapping them would compile and put buttons under the wrong parent.
    WireVehicleButtons(screen, {next, buy, upgrade_button, upgrade_box, upgrade_panel, panel});
}

// ------------------------------------------------------------------------- level selection

constexpr int kStuntCells = 20;
// Cells are numbered through both modes: 0 to 19 belong to the stunt mode and 20 to 29 to the
// second one.
constexpr int kSecondModeCells = 10;

// One cell per level in two scrolling views (the stunt mode's, then the second mode's).
struct LevelCells {
    // The first four lists hold one element per cell, indexed by cell number; views holds one per
    // mode.
    std::vector<Ref<GameObject>> locks, glows, rewards, stars, views;
    std::vector<Ref<platform::Text>> bestTimes;
    // Plain pointers to components that live in the scene. They serve to add the click listeners
    // while the scene is being built.
    std::vector<platform::Button*> buttons;
};

// Creates the cells in rising cell number, mode 0 before mode 1. Each list gets one push per cell,
// so the position in a list equals the cell number without any lookup.
LevelCells BuildLevelCells(GameObject& levels) {
    LevelCells c;
    for (int mode = 0; mode < 2; ++mode) {
        GameObject& view = levels.CreateChild(Numbered("LevelsView", mode));
        Picture(view, mode == 0 ? "stunt_grid" : "drag_grid", {960, 540, 1800, 640});
        GameObject& content = view.CreateChild("Viewport").CreateChild("Content");
        c.views.emplace_back(view);
        const int first = mode == 0 ? 0 : kStuntCells;
        const int count = mode == 0 ? kStuntCells : kSecondModeCells;
        for (int cell = first; cell < first + count; ++cell) {
            // One column per level, 282 units apart: the scroll per open level assumes it.
            const float x =
                300.0f + game::LevelSelection::kCellSpacing * static_cast<float>(cell - first);
            // The column counts from the first cell of its own view. With a spacing of 282, cell 0
            // is at x = 300 and cell 1 at 582, while cell 20 starts again at 300 in the second
            // view.
            const Rect rect{x, 540, 240, 300};
            // The caption restarts at 1 in each mode, while object names keep the running number:
            // cell 19 shows 20 and cell 20 shows 1.
            const int shown_number = mode == 0 ? cell + 1 : cell - kStuntCells + 1;
            platform::Button& button = MenuButton(content, Numbered("LevelSelect", cell),
                                                  std::to_string(shown_number), rect);
            GameObject& object = button.gameObject();
            // The lock starts visible, while the glow and the reward marker start hidden, so a
            // cell looks locked until the screen component changes it.
            GameObject& lock = object.CreateChild(Numbered("levelsLock", cell));
            Picture(lock, "lock", {x, 540, 120, 120});
            GameObject& glow = object.CreateChild(Numbered("SelectionGlow", cell));
            glow.SetActive(false);
            Picture(glow, "cell_glow", {x, 540, 270, 330});
            GameObject& reward = object.CreateChild(Numbered("rewardObj", cell));
            reward.SetActive(false);
            Picture(reward, "video_marker", {x, 460, 100, 80});
            GameObject& row = object.CreateChild(Numbered("stars", cell));
            // Stars are spaced 60 units apart from x - 60, so k = 0, 1, 2 gives x - 60, x and x +
            // 60. They are all drawn empty at first.
            for (int k = 0; k < game::LevelSelection::kStarsPerCell; ++k)
                Picture(row.CreateChild(Numbered("Star", k)), "star_empty",
                        {x - 60.0f + 60.0f * static_cast<float>(k), 650, 50, 50});
            c.bestTimes.emplace_back(
                Caption(object, Numbered("BestTime", cell), "", {x, 720, 260, 44}, 30));
            c.locks.emplace_back(lock);
            c.glows.emplace_back(glow);
            c.rewards.emplace_back(reward);
            c.stars.emplace_back(row);
            c.buttons.push_back(&button);
        }
    }
    return c;
}

// Builds the panels and the cells before the component that refers to them, then adds the
// listeners, which need that component.
void BuildSelectionScene(platform::Scene& scene) {
    GameObject& canvas = MenuBase(scene, "levels_background").canvas;
    GameObject& levels = Panel(canvas, "levels", "levels_panel", {960, 540, 1920, 1080});
    Caption(levels, "Title", "Choose a level", {960, 120, 1000, 100}, 72);

    const int cells = kStuntCells + kSecondModeCells;
    const LevelCells grid = BuildLevelCells(levels);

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
                           // The positions match the object names: index 0 is the locked notice,
                           // index 1 the video offer.
                           l.dialogues = {locked, info};
                           l.levelsLock = grid.locks;
                           l.SelectionGlow = grid.glows;
                           l.rewardObj = grid.rewards;
                           l.stars = grid.stars;
                           l.bestTimes = grid.bestTimes;
                           // The empty star comes first and the full one second; the cells were
                           // drawn with the first of these names.
                           l.stars_sprites = {"star_empty", "star_full"};
                           l.play = play;
                           l.levels = levels;
                           l.LevelsView = grid.views;
                       });
    // The cell number is captured by value, so each listener keeps its own. The numbers run
    // through both modes: the first level of the second mode calls LevelSelect(20).
    for (int cell = 0; cell < cells; ++cell) {
        grid.buttons[static_cast<std::size_t>(cell)]->onClick.AddListener(
            On(screen, [cell](game::LevelSelection& l) { l.LevelSelect(cell); }));
    }
    // The listener stores the bare pointer to the name, which outlives this function because
    // string literals are passed. A pointer into a temporary string would dangle by the time of
    // the click.
    auto handle = [&](const char* name) {
        return On(screen, [name](game::LevelSelection& l) { l.ControlsHandling(name); });
    };
    play.onClick.AddListener(handle("Next"));
    MenuButton(locked, "Cancel", "OK", {960, 660, 260, 100}, handle("Cancel"));
    MenuButton(info, "WatchVideo", "Watch video", {800, 660, 300, 100}, handle("WatchVideo"));
    MenuButton(info, "Cancel", "Not now", {1120, 660, 260, 100}, handle("Cancel"));
    // The click comes long after this function has returned, so the listener holds a Ref by value
    // and tests it before use; if the panel is gone, the click does nothing.
    Ref<GameObject> info_ref(info);
    MenuButton(levels, "UnlockInfo", "?", {1780, 120, 100, 100}, [info_ref] {
        if (info_ref) info_ref->SetActive(true);
    });
    MenuButton(levels, "Back", "Back", {160, 980, 220, 100}, handle("Back"));
}

}  // namespace

void MenuScenes::BuildVehicleSelection(platform::Scene& scene) {
    BuildVehicleSelectionScene(scene, ContentDirectory());
}

// Takes the folder from the caller in place of the standard one; vehicles.json is looked for
// directly in it.
void MenuScenes::BuildVehicleSelection(platform::Scene& scene,
                                       const std::filesystem::path& content_dir) {
    BuildVehicleSelectionScene(scene, content_dir);
}

void MenuScenes::BuildSelection(platform::Scene& scene) {
    BuildSelectionScene(scene);
}

}  // namespace stunt::content
