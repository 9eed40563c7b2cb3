#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace stunt::testing {

// A script for `stunt automate`, written as a player's path: every command's answer must be ok,
// and the answers a test looks at are kept under a label.
class PlayerScript {
  public:
    // A command that must succeed.
    PlayerScript& Do(std::string_view command);
    // A command whose answer is kept under `label`, whether it succeeds or not.
    PlayerScript& Ask(const std::string& label, std::string_view command);
    // A note in the script: the program answers nothing to it.
    PlayerScript& Note(std::string_view text);

    std::string Text() const;

  private:
    friend class PlayerRun;
    struct Line {
        std::string command;
        std::string label;  // empty: the answer must be ok
        bool note = false;
    };
    std::vector<Line> lines_;
};

// The answers of one run of a script on a fresh profile.
class PlayerRun {
  public:
    // Runs `script` with a fresh data folder named after `name`, seed 1.
    PlayerRun(const PlayerScript& script, std::string_view name);

    // Empty when the program exited with status 0, every command was answered and every
    // unlabelled answer was ok; else what went wrong, line by line.
    const std::vector<std::string>& faults() const { return faults_; }
    // The answer kept under `label`; null when there is none.
    const nlohmann::json& operator[](const std::string& label) const;

  private:
    std::map<std::string, nlohmann::json> answers_;
    std::vector<std::string> faults_;
};

// Whether the event names of `events` (a JSON array) hold `wanted` in this order, others between.
bool HoldsInOrder(const nlohmann::json& events, const std::vector<std::string>& wanted);

// ---- the shared pieces of a player's path ----

// Waits for the next scene's panel, and one frame more: a scene loaded at the end of a frame
// sets its screen up at the start of the next one, before a player could see it.
void EnterScreen(PlayerScript& script, const std::string& panel);
// First start on a fresh profile: consent given, the first day's reward claimed (500 cash) and
// its window closed, the main menu showing.
void FreshStartToMainMenu(PlayerScript& script);
// From the main menu through the mode and environment selections with their defaults (the stunt
// mode, the city) to the vehicle selection.
void MainMenuToVehicleSelection(PlayerScript& script);
// Confirms the vehicle shown, picks the stunt level `button` (0 for the first) and waits for
// the starting countdown to end: the run is going.
void VehicleSelectionToLevelRun(PlayerScript& script, int button);
// Everything above: a fresh install driving the first stunt level.
void FreshInstallToFirstLevel(PlayerScript& script);
// The autopilot drives the level's route to the finish; the complete screen shows.
void DriveToFinish(PlayerScript& script);

}  // namespace stunt::testing
