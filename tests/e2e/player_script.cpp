/*
 * Builds the command text for one automated run of the program, plays it on a scratch profile and
 * sorts the answers into labelled results and faults. A script gathers lines in order; the run
 * feeds them all in at once and then walks the same lines beside the output, so answers are
 * matched by position alone. The functions at the end append common stretches of play and must be
 * called in the order a player meets the screens, since each starts where the one before it left
 * off.
 */
#include "e2e/player_script.h"

#include <sstream>

#include "support/program_run.h"

namespace stunt::testing {

using nlohmann::json;

PlayerScript& PlayerScript::Do(std::string_view command) {
    lines_.push_back({std::string(command), {}, false});
    return *this;
}

// An empty label would make this line behave like Do. When a label is used twice, the later answer
// replaces the earlier one.
PlayerScript& PlayerScript::Ask(const std::string& label, std::string_view command) {
    lines_.push_back({std::string(command), label, false});
    return *this;
}

// The text must stay on one line: a line break would send its remainder as a command and shift the
// matching of answers.
PlayerScript& PlayerScript::Note(std::string_view text) {
    lines_.push_back({"# " + std::string(text), {}, true});
    return *this;
}

std::string PlayerScript::Text() const {
    std::string text;
    for (const Line& line : lines_)
        text += line.command + '\n';
    return text;
}

PlayerRun::PlayerRun(const PlayerScript& script, std::string_view name) {
    ScratchDir dir(name);
    const std::string data = (dir.path() / "data").string();
    ProgramRun run = RunProgram(STUNT_PROGRAM, {"automate", "--data-dir", data, "--seed", "1"},
                                script.Text(), dir);
    // A run that crashed, or that the sanitizers stopped at its end, is a fault too.
    if (run.status != 0) faults_.push_back("exit status " + std::to_string(run.status));
    std::istringstream answers(run.output);
    for (const PlayerScript::Line& line : script.lines_) {
        if (line.note) continue;
        std::string text;
        if (!std::getline(answers, text)) {
            // Output has ended, so later lines have no answer either; one fault is enough.
            faults_.push_back("no answer to '" + line.command + "'");
            break;
        }
        // Parsing without exceptions turns a stray output line into a fault instead of ending the
        // test.
        json answer = json::parse(text, nullptr, false);
        if (answer.is_discarded()) {
            faults_.push_back("'" + line.command + "' answered with no JSON: " + text);
        } else if (!line.label.empty()) {
            answers_[line.label] = std::move(answer);
        } else if (!answer.value("ok", false)) {
            faults_.push_back("'" + line.command + "' failed: " + text);
        }
    }
}

const json& PlayerRun::operator[](const std::string& label) const {
    // Static, so the returned reference stays valid after the call.
    static const json kNone;
    auto it = answers_.find(label);
    return it == answers_.end() ? kNone : it->second;
}

bool HoldsInOrder(const json& events, const std::vector<std::string>& wanted) {
    if (!events.is_array()) return false;
    // Counts the names matched so far. For wanted A, B the events A, X, B take it to 2 and
    // succeed, while B, A stop at 1. An empty list holds in any array.
    std::size_t next = 0;
    for (const json& event : events) {
        if (next < wanted.size() && event == wanted[next]) ++next;
    }
    return next == wanted.size();
}

// ---- the shared pieces of a player's path ----

void FreshStartToMainMenu(PlayerScript& script) {
    script.Note("first start: the consent screen, then the loading screen")
        .Do("tap ConsentScreen/Agree")
        .Do("until Canvas/MainMenuPanal active 10")
        .Note("the daily reward's window opens over the menu on the next frame")
        .Do("frames 1")
        .Do("daily claim")
        .Do("daily close");
}

void EnterScreen(PlayerScript& script, const std::string& panel) {
    script.Do("until " + panel + " active 5").Do("frames 1");
}

void MainMenuToVehicleSelection(PlayerScript& script) {
    script.Do("tap Canvas/MainMenuPanal/PlayButton");
    EnterScreen(script, "Canvas/ModePanel");
    script.Note("the stunt mode is chosen on a fresh profile")
        .Do("tap Canvas/ModePanel/NextButton");
    EnterScreen(script, "Canvas/EnvPanel");
    script.Note("and the city").Do("tap Canvas/EnvPanel/NextBtn");
    EnterScreen(script, "Canvas/VehiclePanel");
}

void VehicleSelectionToLevelRun(PlayerScript& script, int button) {
    script.Do("tap Canvas/VehiclePanel/next_btn");
    EnterScreen(script, "Canvas/levels");
    // Buttons count from 0, so 19 picks stunt level 20.
    script.Do("tap LevelSelect " + std::to_string(button))
        .Do("tap Canvas/levels/play")
        .Note("the starting countdown runs; the HUD shows at its end")
        .Do("until Canvas/GamePlayScreen active 10");
}

void FreshInstallToFirstLevel(PlayerScript& script) {
    FreshStartToMainMenu(script);
    MainMenuToVehicleSelection(script);
    VehicleSelectionToLevelRun(script, 0);
}

void DriveToFinish(PlayerScript& script) {
    script.Do("autopilot on").Do("until Canvas/LevelCompleteScreen active 120");
}

}  // namespace stunt::testing
