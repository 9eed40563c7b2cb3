// Runs the built program as a script would: commands on standard input, JSON lines back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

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

TEST(AutomateProgram, RefusesABadSeed) {
    ScratchDir dir("automate");
    auto run = RunProgram(STUNT_PROGRAM, {"automate", "--seed", "-3"}, "", dir);
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.output.empty());
}

}  // namespace
}  // namespace stunt
