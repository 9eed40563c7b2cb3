#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace stunt::app {

// One drive of the level check: a level (by index, 0 to 29) in one world, with one vehicle, at
// one frame rate, from the level's start or from one of its respawn points.
// Game seconds a respawn costs on the clock: the fall that led to it.
inline constexpr float kFallSeconds = 10;

struct DriveCase {
    int level = 10;
    int env = 0;
    int vehicle = 0;
    int fps = 60;
    // -1: from the start, as a run begins; else a respawn point (0 the start pose, k the k-th
    // checkpoint in file order): the drive goes from the start until it reaches the point, then
    // the game's respawn puts the vehicle there, the clock charged for a fall, and it drives on.
    int from = -1;

    bool respawn() const { return from >= 0; }
    // "12:0:8:144:-1", as --drive-case reads it.
    std::string Word() const;
    static std::optional<DriveCase> Parse(const std::string& word);
};

// How the drive went.
struct DriveResult {
    bool complete = false;
    std::string failure;   // why not: the game's fail reason or the check's own
    float time_left = 0;   // on the clock at the end
    std::vector<int> met;  // elements met, by index

    nlohmann::json ToJson() const;
    static DriveResult FromJson(const nlohmann::json& json);
};

// Drives the case on a fresh game on `profile` (the level, its world and its vehicle opened
// there first) and returns how it went.
DriveResult Drive(const DriveCase& drive, const std::filesystem::path& profile);

}  // namespace stunt::app
