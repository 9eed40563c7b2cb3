/*
 * Finds the way from whichever menu screen is showing to a level's gameplay scene, one small step
 * at a time. Reach rejects locked targets and then repeats Step, which picks a method by the
 * active scene's index; that method acts on the screen or waits a frame. No route is stored: the
 * screens decide from the profile's current mode and choices, and go back when the mode is wrong.
 * The free functions convert between a level's number, its selection cell and the game's index.
 */
#include "app/bot_menus.h"

#include <string>

#include "app/bot_script.h"
#include "app/object_path.h"
#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "menus/bus_selection.h"
#include "menus/level_selection.h"
#include "menus/scene_order.h"
#include "platform/media/widgets.h"
#include "platform/scene/engine.h"

namespace stunt::app {
namespace {

using game::DataStorage;
using game::SceneOrder;

constexpr int kStuntLevels = 20;
constexpr int kFirstStuntIndex = 10;
// Frames and taps on the way to one level; the consent screen's timed loader alone takes 5 s.
constexpr double kMaxMenuSeconds = 120;
// "Level" must pass these for environments 1 and 2 to open.
constexpr int kEnvironmentOpensAfter[] = {-1, 1, 5};

std::string Numbered(std::string_view name, int number) {
    return std::string(name) + " " + std::to_string(number);
}

}  // namespace

// Cells count from zero, with the second mode's following from kFirstSecondModeCell: level 5 of
// mode 0 is cell 4.
int LevelCell(const BotLevel& level) {
    return level.mode == 0 ? level.level - 1
                           : game::LevelSelection::kFirstSecondModeCell + level.level - 1;
}

// The second mode takes indices 0 to 9 and the stunt levels 10 to 29, so level 1 of mode 0 is
// index 10 and level 1 of mode 1 is index 0.
int LevelIndex(const BotLevel& level) {
    return level.mode == 0 ? level.level - 1 + kFirstStuntIndex : level.level - 1;
}

// The inverse of LevelIndex: index 14 in mode 0 is level 5. Any stored mode other than 0 is read
// as mode 1.
BotLevel RunningLevel() {
    const int index = DataStorage::current_level;
    if (DataStorage::CurrentMode() == 0) return {0, index - kFirstStuntIndex + 1};
    return {1, index + 1};
}

bool LevelOpen(const BotLevel& level) {
    // The stored progress is compared with a zero-based level: 0 opens level 1 alone, 3 opens
    // levels 1 to 4. The second test stops progress past the last level from opening one that does
    // not exist.
    const int highest = level.mode == 0 ? DataStorage::Level() : DataStorage::Level2();
    return level.level - 1 <= highest && level.level <= (level.mode == 0 ? kStuntLevels : 10);
}

void MenuWalker::Reach(const BotLevel& target) {
    // Told before a first tap: the second mode's way in plays a level before its level selection.
    if (target.mode == 1 && DataStorage::Mode2Availability() == 0)
        throw BotStop("mode 1 is locked: it opens with the 10th stunt level");
    if (!LevelOpen(target)) {
        throw BotStop("level " + std::to_string(target.level) + " of mode " +
                      std::to_string(target.mode) + " is locked on this profile");
    }
    // A bound on steps, not on measured time: 120 s at 60 frames per second allows 7200 steps.
    const long max_steps = script_.FramesFor(kMaxMenuSeconds);
    for (long step = 0; step < max_steps; ++step) {
        if (Step(target)) return;
    }
    throw BotStop("the menus did not lead to the level within " + std::to_string(max_steps) +
                  " steps");
}

bool MenuWalker::Step(const BotLevel& target) {
    const int scene = engine_.activeScene().buildIndex();
    // seen_scene_ starts at -1, so the very first step also just waits. It is kept between calls
    // of Reach.
    if (scene != seen_scene_) {
        // A new screen starts on its first frame; act on what it shows after that.
        seen_scene_ = scene;
        Wait();
        return false;
    }
    switch (scene) {
        case SceneOrder::kBoot:
            Boot();
            break;
        case SceneOrder::kMainMenu:
            MainMenu();
            break;
        case SceneOrder::kModeSelection:
            ModeScreen(target);
            break;
        case SceneOrder::kEnvSelection:
            EnvScreen(target);
            break;
        case SceneOrder::kVehicleSelection:
            VehicleScreen(target);
            break;
        case SceneOrder::kSelection:
            LevelScreen(target);
            break;
        case SceneOrder::kGamePlay:
            return game::MainScript::Instance() != nullptr;
        // Scenes without a method here, such as one passing by on its own, are waited through.
        default:
            Wait();
            break;
    }
    return false;
}

void MenuWalker::Wait() {
    script_.Frames(1);
}

bool MenuWalker::Shown(std::string_view path) {
    platform::GameObject* object = ResolveObjectPath(engine_, path);
    return object && object->activeInHierarchy();
}

bool MenuWalker::Pressable(std::string_view path) {
    platform::GameObject* object = ResolveObjectPath(engine_, path);
    auto* button = object ? object->GetComponent<platform::Button>() : nullptr;
    // The order matters: a found button implies a found object, so `object` is not dereferenced
    // when the path leads nowhere.
    return button && object->activeInHierarchy() && button->interactable && button->CanPress();
}

void MenuWalker::Tap(std::string_view path) {
    // A refused tap ends the run with the automation's own error text. After an accepted one, a
    // frame runs so that the next step sees its effect.
    const nlohmann::json answer = script_.Do("tap " + std::string(path));
    if (!Succeeded(answer)) throw BotStop(answer.value("error", std::string("tap failed")));
    Wait();
}

void MenuWalker::Boot() {
    // Without a consent to give (a profile that gave it), the boot screen moves on by itself.
    if (Pressable("ConsentScreen/Agree")) return Tap("ConsentScreen/Agree");
    Wait();
}

void MenuWalker::MainMenu() {
    const nlohmann::json daily = script_.Ask("daily state");
    // The daily window is dealt with before Play is tried. The reward is claimed only when due,
    // but the window is closed either way; one that is still open is met again on the next step.
    if (daily.value("window", false)) {
        if (daily.value("due", false)) script_.Do("daily claim");
        script_.Do("daily close");
        return Wait();
    }
    if (Pressable("Canvas/MainMenuPanal/PlayButton")) return Tap("Canvas/MainMenuPanal/PlayButton");
    Wait();
}

void MenuWalker::ModeScreen(const BotLevel& target) {
    const std::string button = Numbered("Canvas/ModePanel/ModeButtons", target.mode);
    // The stored mode's own button is not interactable: its choice goes on with Next.
    if (Pressable(button)) return Tap(button);
    // The mode is compared as well, because the target's button can be unpressable for another
    // reason, and Next would then go on with the wrong mode.
    if (DataStorage::CurrentMode() == target.mode && Pressable("Canvas/ModePanel/NextButton"))
        return Tap("Canvas/ModePanel/NextButton");
    Wait();
}

int MenuWalker::Environment() const {
    const int wanted = choices_.env;
    // Environment 2 needs a stored level above 5, that is 6 completed stunt levels, which is why
    // the message adds 1. The -1 of the city lets a stored level of 0 pass. `env` must be 0 to 2,
    // as it indexes the table.
    if (DataStorage::Level() > kEnvironmentOpensAfter[wanted]) return wanted;
    if (choices_.stand_in) return 0;
    throw BotStop("environment " + std::to_string(wanted) + " is locked: it opens after " +
                  std::to_string(kEnvironmentOpensAfter[wanted] + 1) + " stunt levels");
}

// True when a wanted choice is usable but not the one in use. The price is the one VehicleScreen
// stored, so that screen has to come first for the comparison with the cash to mean anything.
bool MenuWalker::ChoiceOpened() const {
    const bool env_open = DataStorage::Level() > kEnvironmentOpensAfter[choices_.env];
    const bool vehicle_usable =
        DataStorage::VehicleStatus(choices_.vehicle) == 1 || DataStorage::Cash() >= vehicle_price_;
    return (env_open && DataStorage::Current_Env() != choices_.env) ||
           (vehicle_usable && DataStorage::current_vehicle != choices_.vehicle);
}

void MenuWalker::EnvScreen(const BotLevel& target) {
    // The mode can only be changed on an earlier screen, so a wrong one leads back a screen at a
    // time.
    if (DataStorage::CurrentMode() != target.mode) return Tap("Canvas/EnvPanel/BackButton");
    if (Shown("Canvas/UnlockDialog")) return Tap("Canvas/UnlockDialog/CloseUnlockDialog");
    const std::string button = Numbered("Canvas/EnvPanel/Buttons", Environment());
    if (Pressable(button)) return Tap(button);
    Wait();
}

void MenuWalker::VehicleScreen(const BotLevel& target) {
    if (DataStorage::CurrentMode() != target.mode) return Tap("Canvas/VehiclePanel/Back");
    auto* screen = engine_.FindObjectOfType<game::BusSelection>();
    if (!screen) return Wait();
    int wanted = choices_.vehicle;
    const auto count = static_cast<int>(screen->Price.size());
    if (wanted >= count) throw BotStop("there is no vehicle " + std::to_string(wanted));
    const int price = screen->Price[static_cast<std::size_t>(wanted)];
    // Stored before the cash is compared, so that ChoiceOpened knows the price even when vehicle 0
    // stands in.
    vehicle_price_ = price;
    // With a price of 5000 and cash of 3000, a vehicle not owned either stops the run or is
    // replaced by vehicle 0. An owned one passes whatever the cash.
    if (!DataStorage::VehicleStatus(wanted) && DataStorage::Cash() < price) {
        if (!choices_.stand_in) {
            throw BotStop("vehicle " + std::to_string(wanted) + " costs " + std::to_string(price) +
                          " and the cash is " + std::to_string(DataStorage::Cash()));
        }
        wanted = 0;
    }
    // One tap per step, repeated until the screen shows the wanted vehicle. Buying comes after
    // that, because the buy button has no vehicle number in its path; a later step goes on once
    // the vehicle is owned.
    if (screen->bus_select != wanted) return Tap("Canvas/VehiclePanel/BusChange 0");
    if (!DataStorage::VehicleStatus(wanted)) return Tap("Canvas/VehiclePanel/BuyButton/BuyB");
    Tap("Canvas/VehiclePanel/next_btn");
}

void MenuWalker::LevelScreen(const BotLevel& target) {
    if (DataStorage::CurrentMode() != target.mode) return Tap("Canvas/levels/Back");
    platform::GameObject* cell =
        ResolveObjectPath(engine_, Numbered("LevelSelect", LevelCell(target)));
    if (!cell) throw BotStop("the level selection has no cell for the level");
    // Taps the full path of the object that was found, not the short name used to look it up.
    Tap(ObjectPath(*cell));
}

}  // namespace stunt::app
