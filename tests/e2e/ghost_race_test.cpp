// The ghost race as a player meets it, through the built program: the complete screen's best
// time, the gap to the ghost at each checkpoint, a damaged ghost left out; and the best time
// and ghost file that bot runs on one kept profile leave, keep and replace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/player_script.h"
#include "support/program_run.h"
#include "support/program_session.h"

namespace stunt::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kGhostFile = "ghosts/level_10_vehicle_0.ghost";

std::vector<char> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class GhostProfile : public ::testing::Test {
  protected:
    GhostProfile() : dir_("e2e_ghost"), data_(dir_.path() / "data") {
        fs::create_directories(data_);
    }
    void Start(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"automate", "--seed", "1", "--data-dir", data_.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        session_.emplace(STUNT_PROGRAM, args, dir_);
    }

    json Do(const std::string& line) {
        json answer = session_->Ask(line);
        EXPECT_TRUE(answer.value("ok", false)) << line << ": " << answer.dump();
        return answer;
    }
    void Play(const PlayerScript& script) {
        std::istringstream lines(script.Text());
        for (std::string line; std::getline(lines, line);)
            if (!line.starts_with("#")) Do(line);
    }
    // Waits `idle` seconds at the start line, then the autopilot drives to the finish; the
    // ghost's answer on the complete screen, and the gaps it gave at the checkpoints.
    json DriveAfter(double idle, std::vector<json>* gaps = nullptr) {
        if (idle > 0) Do("seconds " + std::to_string(idle));
        Do("autopilot on");
        std::size_t passed = 0;
        for (int i = 0;
             i < 1200 &&
             !session_->Ask("until Canvas/LevelCompleteScreen active 0.1").value("reached", false);
             ++i) {
            json ghost = Do("ghost");
            if (gaps && ghost["checkpoints"].get<std::size_t>() > passed) {
                passed = ghost["checkpoints"].get<std::size_t>();
                gaps->push_back(ghost["gap"]);
            }
        }
        return Do("ghost");
    }
    void Restart() {
        if (session_->Ask("until Canvas/LevelCompleteScreen/DoubleReward active 10")
                .value("reached", false)) {
            Do("tap DoubleReward/DoubleNoThanks");
            session_->Ask("ads close");
        }
        Do("until Canvas/LevelCompleteScreen/Buttons active 10");
        Do("tap Buttons/ReStart");
        Do("until Canvas/GamePlayScreen active 10");
    }

    ScratchDir dir_;
    fs::path data_;
    std::optional<ProgramSession> session_;
};

TEST_F(GhostProfile, EachRunIsToldItsBestAndItsGapsToTheGhost) {
    Start();
    PlayerScript start;
    FreshInstallToFirstLevel(start);
    Play(start);
    json first = Do("ghost");
    EXPECT_FALSE(first["loaded"]) << "a fresh profile has no ghost";
    EXPECT_TRUE(first["bestTime"].is_null());

    // 1: four seconds late off the line.
    json one = DriveAfter(4);
    EXPECT_TRUE(one["newBest"]);
    EXPECT_EQ(Do("get BestTimeText")["text"], "New best!");
    const float best = one["bestTime"].get<float>();

    // 2: eight seconds late, raced against the first: behind by about four at every checkpoint.
    Restart();
    EXPECT_TRUE(Do("ghost")["loaded"]);
    std::vector<json> gaps;
    json two = DriveAfter(8, &gaps);
    EXPECT_FALSE(two["newBest"]);
    EXPECT_EQ(two["bestTime"], one["bestTime"]);
    EXPECT_EQ(Do("get BestTimeText")["text"].get<std::string>().rfind("Best 00:", 0), 0u);
    ASSERT_EQ(gaps.size(), 3u) << "the first level's three checkpoints";
    for (const json& gap : gaps)
        EXPECT_NEAR(gap.get<double>(), 4.0, 0.1);

    // 3: straight off (the engine's start takes part of the first wait): faster, so both are
    // replaced, and it was ahead by the same time at every checkpoint, which it kept.
    Restart();
    gaps.clear();
    json three = DriveAfter(0, &gaps);
    EXPECT_TRUE(three["newBest"]);
    ASSERT_EQ(gaps.size(), 3u);
    EXPECT_LT(gaps[0].get<double>(), -1.0);
    for (const json& gap : gaps)
        EXPECT_NEAR(gap.get<double>(), gaps[0].get<double>(), 0.1);
    EXPECT_NEAR(three["bestTime"].get<double>(), best + gaps[2].get<double>(), 0.1);

    // A damaged ghost is not raced; the log says why.
    Do("pref sync");
    std::vector<char> damaged = Bytes(data_ / kGhostFile);
    damaged[damaged.size() / 2] ^= 1;
    std::ofstream(data_ / kGhostFile, std::ios::binary).write(damaged.data(), damaged.size());
    Do("log");
    Restart();
    EXPECT_FALSE(Do("ghost")["loaded"]);
    const json log = Do("log");
    bool told = false;
    for (const json& line : log["lines"])
        told = told || line["text"] ==
                           std::string("Ghost file ") + kGhostFile + " ignored: damaged (checksum)";
    EXPECT_TRUE(told) << log.dump();
    EXPECT_EQ(session_->Finish(), 0);
}

// With the setting off, a stored ghost is neither raced nor drawn, and a run still keeps its
// best time and ghost.
TEST_F(GhostProfile, TheSettingOffHidesTheGhostAndKeepsTheRecord) {
    const auto bot = RunProgram(STUNT_PROGRAM,
                                {"bot", "--mode", "0", "--level", "1", "--data-dir",
                                 (dir_.path() / "bot").string(), "--start-late", "4"},
                                "", dir_);
    ASSERT_EQ(bot.status, 0) << bot.output;
    fs::create_directories(data_ / "ghosts");
    fs::copy_file(dir_.path() / "bot" / kGhostFile, data_ / kGhostFile);
    const std::vector<char> ghost = Bytes(data_ / kGhostFile);
    const fs::path settings = dir_.path() / "settings.json";
    std::ofstream(settings) << R"({"ghost": {"show": false}})";
    Start({"--settings", settings.string()});
    PlayerScript start;
    FreshInstallToFirstLevel(start);
    Play(start);
    const json before = Do("ghost");
    EXPECT_FALSE(before["loaded"]);
    EXPECT_FALSE(before["shown"]);
    EXPECT_FALSE(Do("get Ghost")["activeInHierarchy"]);
    const json after = DriveAfter(0);
    EXPECT_TRUE(after["newBest"]);
    EXPECT_TRUE(after["gap"].is_null()) << "no gap without a ghost";
    Do("pref sync");
    EXPECT_NE(Bytes(data_ / kGhostFile), ghost) << "the faster run is kept as the ghost";
    EXPECT_EQ(session_->Finish(), 0);
}

// Three bot runs of the first level on one kept profile: the first (four seconds late off the
// line) leaves the level's ghost and best time, a slower one (eight late) leaves both as they
// were, to the byte, and one that drives off at once replaces both.
TEST(GhostBot, ASlowerRunKeepsTheBestAndGhostAndAFasterOneReplacesBoth) {
    ScratchDir dir("e2e_ghost_bot");
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    auto bot = [&](const char* late) {
        const auto run = RunProgram(STUNT_PROGRAM,
                                    {"bot", "--mode", "0", "--level", "1", "--data-dir",
                                     data.string(), "--start-late", late},
                                    "", dir);
        EXPECT_EQ(run.status, 0) << run.output;
    };
    auto best = [&] {
        auto run = RunProgram(STUNT_PROGRAM, {"automate", "--data-dir", data.string()},
                              "pref get BestTime 10\n", dir);
        const json answer = JsonLines(run.output).at(0);
        EXPECT_TRUE(answer["exists"]) << answer.dump();
        return answer["float"].get<float>();
    };
    ASSERT_FALSE(fs::exists(data / kGhostFile));

    bot("4");
    ASSERT_TRUE(fs::exists(data / kGhostFile));
    const std::vector<char> ghost = Bytes(data / kGhostFile);
    const float first = best();
    EXPECT_GT(first, 20);

    bot("8");
    EXPECT_EQ(best(), first);
    EXPECT_EQ(Bytes(data / kGhostFile), ghost);

    bot("0");
    // The engine's start-up takes part of any wait at the line: faster by most of four seconds.
    EXPECT_LT(best(), first - 2);
    EXPECT_NE(Bytes(data / kGhostFile), ghost);
}

}  // namespace
}  // namespace stunt::testing
