// Runs the built program's driving check on a level made faulty on purpose: each fault is
// found, named with the drive it was found in, and fails the check.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "content/content_paths.h"
#include "support/program_run.h"

namespace stunt {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::RunProgram;
using testing::ScratchDir;

// The shipped content with level 10 (the first stunt level) changed by `change`.
fs::path ContentWith(const ScratchDir& dir, const std::function<void(json&)>& change) {
    fs::path content = dir.path() / "content";
    fs::copy(content::ContentDirectory(), content, fs::copy_options::recursive);
    const fs::path file = content / "levels" / "level_10.json";
    json level = json::parse(std::ifstream(file));
    change(level);
    std::ofstream(file) << level.dump(2);
    return content;
}

testing::ProgramRun Check(const ScratchDir& dir, const fs::path& content) {
    return RunProgram(STUNT_PROGRAM,
                      {"check-content", "--drive", "--level", "10", "--world", "0", "--vehicle",
                       "0", "--fps", "60", "--jobs", "4"},
                      "", dir, {"STUNT_CONTENT_DIR=" + content.string()});
}

TEST(DriveCheck, EachFaultOfALevelFailsTheCheckNamingTheDrive) {
    struct Case {
        const char* what;
        std::function<void(json&)> change;
        const char* expected;  // in the output
    };
    const Case cases[] = {
        {"a brake zone far off the route",
         [](json& l) {
             l["elements"].push_back(
                 {{"kind", "brake"}, {"position", {80, 1, 50}}, {"size", {4, 4, 4}}});
         },
         "not met: brake 8"},
        {"a checkpoint that turns the respawn across the road",
         [](json& l) {
             l["elements"][1]["rotation"] = {0, 90, 0};
         },
         "city, vehicle 0, 60 fps, respawn point 1: faces 90 degrees off the route"},
        {"too little time", [](json& l) { l["time"] = 10; },
         "city, vehicle 0, 60 fps, from the start: time up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir("drive_check");
        const testing::ProgramRun run = Check(dir, ContentWith(dir, c.change));
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("some levels failed"), std::string::npos) << run.output;
    }
}

// A level marks an element the route need not meet as scenery; the check then passes.
TEST(DriveCheck, SceneryNeedNotBeMet) {
    ScratchDir dir("drive_check_scenery");
    const testing::ProgramRun run = Check(dir, ContentWith(dir, [](json& l) {
                                              l["elements"].push_back({{"kind", "brake"},
                                                                       {"scenery", true},
                                                                       {"position", {80, 1, 50}},
                                                                       {"size", {4, 4, 4}}});
                                          }));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("every level proven"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace stunt
