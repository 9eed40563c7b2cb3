#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace stunt::app {

// `stunt check-content --drive`: every level driven by the autopilot in every world, with each
// proving vehicle, at each frame rate, from its start and from each of its respawn points.
struct DriveCheckOptions {
    bool drive = false;
    int level = -1;  // a level index (0 to 29); -1 for all
    int jobs = 0;    // programs at once; 0: one per processor
    std::vector<int> worlds{0, 1, 2};
    // The default vehicle (the City Shuttle: the lightest and slowest, every player's first),
    // the cheapest one sold (the Metro Runner, a player's first purchase), and the heaviest (the
    // Thunder Articulated: the longest, widest-turning and slowest to stop).
    std::vector<int> vehicles{0, 1, 8};
    std::vector<int> rates{10, 60, 144};
    std::string table;       // a Markdown file for the result table; empty for none
    std::string drive_case;  // one drive, run by the check in its own process
    std::string profile;     // that drive's profile folder
};

void AddDriveCheckOptions(CLI::App& check, DriveCheckOptions& options);

// Runs the check, one line per level on `out`; 0 when every drive completed and met every
// element, 1 otherwise (each failure named), 2 when it could not run.
int RunDriveCheck(const DriveCheckOptions& options, std::ostream& out, std::ostream& err);

// The one drive of --drive-case: its result as one JSON line on `out`.
int RunDriveCase(const DriveCheckOptions& options, std::ostream& out, std::ostream& err);

}  // namespace stunt::app
