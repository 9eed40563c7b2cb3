// Runs the built program as a script would: commands on standard input, JSON lines back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "backends/sqlite_preference_store.h"
#include "platform/services/log.h"
#include "support/program_run.h"

namespace stunt {
namespace {

using nlohmann::json;
using testing::JsonLines;
using testing::RunProgram;
using testing::ScratchDir;

TEST(AutomateProgram, PlaysTheGameThroughStandardInputAndKeepsTheProgress) {
    ScratchDir dir("automate");
    const std::string data = (dir.path() / "data").string();
    const std::string script =
        "scene\n"
        "# a note in the script: no answer\n"
        "tap ConsentScreen/Agree\n"
        "tap ConsentScreen/Agree\n"
        "until MainMenuPanal active 10\n"
        "scene\n"
        "pref set Probe int 41\n"
        "frames nan\n"
        "quit\n"
        "frames 10\n";
    auto run =
        RunProgram(STUNT_PROGRAM, {"automate", "--data-dir", data, "--seed", "7"}, script, dir);
    EXPECT_EQ(run.status, 0);
    const auto answers = JsonLines(run.output);
    ASSERT_EQ(answers.size(), 8u) << run.output;
    for (const json& a : answers)
        ASSERT_FALSE(a.is_discarded());
    EXPECT_EQ(answers[0]["scene"], "Boot");
    EXPECT_EQ(answers[1]["ok"], true);
    EXPECT_EQ(answers[2]["ok"], false);  // the consent screen has closed
    EXPECT_EQ(answers[3]["reached"], true);
    EXPECT_EQ(answers[4]["scene"], "MainMenu");
    EXPECT_EQ(answers[5]["ok"], true);
    EXPECT_EQ(answers[6]["ok"], false);
    EXPECT_EQ(answers[7]["quit"], true);

    // The store in the data folder keeps what was set: a second run reads it back.
    auto again =
        RunProgram(STUNT_PROGRAM, {"automate", "--data-dir", data}, "pref get Probe\n", dir);
    const auto second = JsonLines(again.output);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]["int"], 41);
}

// A second program on a data folder that a game holds plays without saving, and says so: the
// first one's progress is never overwritten.
TEST(AutomateProgram, ASecondGameOnOneProfileSaysItIsInUseAndNeverWrites) {
    ScratchDir dir("automate");
    const auto data = dir.path() / "data";
    {
        auto first = RunProgram(STUNT_PROGRAM, {"automate", "--data-dir", data.string()},
                                "pref set Cash int 50000\nquit\n", dir);
        ASSERT_EQ(first.status, 0) << first.errors;
    }
    {
        platform::Log log;
        log.SetSink({});
        backends::SqlitePreferenceStore running(data / "preferences.db", log);  // the first game
        ASSERT_TRUE(running.Saving());
        auto second = RunProgram(STUNT_PROGRAM, {"automate", "--data-dir", data.string()},
                                 "pref get Cash\npref set Cash int 500\nframes 5\nquit\n", dir);
        EXPECT_EQ(second.status, 0);
        const auto answers = JsonLines(second.output);
        ASSERT_GE(answers.size(), 1u) << second.output;
        EXPECT_EQ(answers[0]["int"], 50000) << "the player's progress is shown";
        EXPECT_NE(second.errors.find("in use by another program"), std::string::npos)
            << second.errors;
    }
    auto after = RunProgram(STUNT_PROGRAM, {"automate", "--data-dir", data.string()},
                            "pref get Cash\n", dir);
    const auto answers = JsonLines(after.output);
    ASSERT_EQ(answers.size(), 1u) << after.output;
    EXPECT_EQ(answers[0]["int"], 50000);
}

TEST(AutomateProgram, RefusesABadSeed) {
    ScratchDir dir("automate");
    auto run = RunProgram(STUNT_PROGRAM, {"automate", "--seed", "-3"}, "", dir);
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.output.empty());
}

}  // namespace
}  // namespace stunt
