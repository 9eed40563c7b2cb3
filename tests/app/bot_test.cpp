// Runs the built program's bot: a recorded level replays exactly through `stunt automate`, bad
// arguments and profiles that cannot play are told apart by exit status, and the whole campaign
// completes.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "content/content_paths.h"
#include "support/program_run.h"

namespace stunt {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::RunProgram;
using testing::ScratchDir;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every stored key with its kind and value, read straight from the profile's store file.
std::map<std::string, std::string> StoredKeys(const fs::path& profile) {
    std::map<std::string, std::string> keys;
    sqlite3* db = nullptr;
    const std::string file = (profile / "preferences.db").string();
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT key, kind, quote(value) FROM prefs", -1, &select, nullptr);
        while (select && sqlite3_step(select) == SQLITE_ROW) {
            auto text = [&](int column) {
                return std::string(
                    reinterpret_cast<const char*>(sqlite3_column_text(select, column)));
            };
            keys[text(0)] = text(1) + " " + text(2);
        }
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return keys;
}

// Writes the profile a case starts from: the given keys over a fresh install.
void Prepare(const fs::path& profile, const std::string& prefs, const ScratchDir& dir) {
    auto run = RunProgram(STUNT_PROGRAM, {"automate", "--data-dir", profile.string()},
                          prefs + "quit\n", dir);
    ASSERT_EQ(run.status, 0);
}

bool Succeeded(const std::string& answer) {
    const json parsed = json::parse(answer, nullptr, false);
    return parsed.is_object() && parsed.value("ok", false);
}

// What a replay of a record showed: the checks it passed, and the first line that went wrong.
struct Replay {
    int checkpoints = 0;  // remaining times at checkpoints, answered as the bot saw them
    int poses = 0;        // the vehicle's pose at a level's end, likewise
    std::string first_fault;
};

// Feeds the record to `stunt automate` with the seed on `profile` and compares every answer that
// the record says it must get; every other line must succeed.
Replay ReplayRecord(const fs::path& record, const char* seed, const fs::path& profile,
                    const ScratchDir& dir) {
    Replay replay;
    const std::string script = ReadFile(record);
    auto run = RunProgram(
        STUNT_PROGRAM, {"automate", "--seed", seed, "--data-dir", profile.string()}, script, dir);
    const std::vector<std::string> answers = Lines(run.output);
    std::size_t answer = 0;
    std::string expected;
    for (const std::string& line : Lines(script)) {
        if (line.starts_with("# expect ")) expected = line.substr(9);
        if (line.starts_with("#")) continue;
        const std::string got = answer < answers.size() ? answers[answer++] : "no answer";
        const bool ok = expected.empty() ? Succeeded(got) : got == expected;
        if (!ok && replay.first_fault.empty())
            replay.first_fault = line + " -> " + got + " / " + expected;
        if (!expected.empty()) {
            replay.checkpoints += line == "static TimeSystem.time";
            replay.poses += line.starts_with("get ");
        }
        expected.clear();
    }
    if (run.status != 0 || answer != answers.size())
        replay.first_fault += " (answers do not match the lines)";
    return replay;
}

struct ReplayCase {
    const char* name;
    std::vector<std::string> level;  // the bot's level arguments
    std::string prefs;               // automation lines that set the starting profile up
    bool checkpoints;                // the level has checkpoints on the way
};

class BotReplay : public ::testing::TestWithParam<ReplayCase> {};

// The record fed to `stunt automate` with the same seed on the same starting profile gets every
// answer the bot saw (remaining time at each checkpoint, the vehicle's final pose) and leaves the
// same stored keys.
TEST_P(BotReplay, TheRecordReplaysTheRunExactly) {
    const ReplayCase& c = GetParam();
    ScratchDir dir("bot_replay");
    const fs::path played = dir.path() / "played";
    const fs::path replayed = dir.path() / "replayed";
    const fs::path record = dir.path() / "run.script";
    Prepare(played, c.prefs, dir);
    Prepare(replayed, c.prefs, dir);

    std::vector<std::string> args = {"bot", "--data-dir", played.string(), "--seed",
                                     "5",   "--record",   record.string()};
    args.insert(args.end(), c.level.begin(), c.level.end());
    auto bot = RunProgram(STUNT_PROGRAM, args, "", dir);
    // Exactness does not depend on the outcome: a failed level replays as exactly.
    ASSERT_TRUE(bot.status == 0 || bot.status == 1) << bot.output;
    ASSERT_NE(bot.output.find("1 levels played"), std::string::npos) << bot.output;

    const Replay replay = ReplayRecord(record, "5", replayed, dir);
    EXPECT_EQ(replay.first_fault, "");
    EXPECT_EQ(replay.poses, 1);
    if (c.checkpoints) {
        EXPECT_GT(replay.checkpoints, 0);
    }
    EXPECT_FALSE(StoredKeys(played).empty());
    EXPECT_EQ(StoredKeys(played), StoredKeys(replayed));
}

INSTANTIATE_TEST_SUITE_P(
    Levels, BotReplay,
    ::testing::Values(ReplayCase{"FirstStuntLevel", {"--mode", "0", "--level", "1"}, "", true},
                      ReplayCase{"FirstParkingLevel",
                                 {"--mode", "1", "--level", "1"},
                                 "pref set Mode2Availability int 1\n",
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// The first stunt level with its route replaced, in a copy of the content that the program reads
// while the object lives.
class RerouteFirstStuntLevel {
  public:
    RerouteFirstStuntLevel(const fs::path& dir, const json& route) {
        fs::copy(content::ContentDirectory(), dir, fs::copy_options::recursive);
        const fs::path level = dir / "levels" / "level_10.json";
        json file = json::parse(ReadFile(level));
        file["route"] = route;
        std::ofstream(level) << file.dump();
        if (const char* source = std::getenv("STUNT_CONTENT_DIR")) saved_ = source;
        // The environment changes only between tests, while no thread of the game runs.
        setenv("STUNT_CONTENT_DIR", dir.c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
    }
    ~RerouteFirstStuntLevel() {
        if (saved_) {
            setenv("STUNT_CONTENT_DIR", saved_->c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
        } else {
            unsetenv("STUNT_CONTENT_DIR");  // NOLINT(concurrency-mt-unsafe)
        }
    }
    RerouteFirstStuntLevel(const RerouteFirstStuntLevel&) = delete;
    RerouteFirstStuntLevel& operator=(const RerouteFirstStuntLevel&) = delete;

  private:
    std::optional<std::string> saved_;
};

struct FailCase {
    const char* name;
    const char* route;  // the level file's route, as JSON
    const char* result;
    int respawns;
};

class BotFailure : public ::testing::TestWithParam<FailCase> {};

// A level the route cannot drive: the offer is declined, the line says why, the run stops with
// status 1, and the record (with the declining tap) still replays exactly.
TEST_P(BotFailure, IsReportedAndReplays) {
    const FailCase& c = GetParam();
    ScratchDir dir("bot_fail");
    RerouteFirstStuntLevel content(dir.path() / "content", json::parse(c.route));
    const fs::path record = dir.path() / "run.script";
    auto bot =
        RunProgram(STUNT_PROGRAM,
                   {"bot", "--mode", "0", "--level", "1", "--record", record.string()}, "", dir);
    EXPECT_EQ(bot.status, 1) << bot.output;
    // The level's line: its result, the time used, then the respawns.
    const std::size_t result = bot.output.find(c.result);
    ASSERT_NE(result, std::string::npos) << bot.output;
    std::istringstream rest(bot.output.substr(result + std::string(c.result).size()));
    std::string time;
    int respawns = -1;
    rest >> time >> respawns;
    EXPECT_EQ(respawns, c.respawns) << bot.output;
    EXPECT_NE(bot.output.find("stopped: level 1 of mode 0 failed"), std::string::npos);
    const Replay replay = ReplayRecord(record, "1", dir.path() / "replayed", dir);
    EXPECT_EQ(replay.first_fault, "");
    EXPECT_EQ(replay.poses, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Routes, BotFailure,
    ::testing::Values(
        // It stops well before the finish and waits for the clock to run out.
        FailCase{"StopsShort", R"([{"position":[0,0,40],"speed":40}])", "failed: time up", 0},
        // Off the side past the walls, twice: the first fall is forgiven (back to the last
        // checkpoint), the second is not.
        FailCase{"DrivesOffTheSide",
                 R"([{"position":[0,0,230],"speed":50},{"position":[40,0,260],"speed":40}])",
                 "failed: fell", 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct ArgumentCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* says;  // on standard output; empty when nothing is printed there
};

class BotArguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(BotArguments, AreRefusedOrStopTheRunWithAReason) {
    const ArgumentCase& c = GetParam();
    ScratchDir dir("bot_args");
    std::vector<std::string> args = {"bot"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto run = RunProgram(STUNT_PROGRAM, args, "", dir);
    EXPECT_EQ(run.status, c.status) << run.output;
    if (*c.says == '\0') {
        EXPECT_EQ(run.output, "");
    } else {
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("0 levels played"), std::string::npos) << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BotArguments,
    ::testing::Values(
        ArgumentCase{"NoLevelsAsked", {}, 2, ""},
        ArgumentCase{"ModeWithoutLevel", {"--mode", "0"}, 2, ""},
        ArgumentCase{"AllAndOneLevel", {"--all", "--mode", "0", "--level", "1"}, 2, ""},
        ArgumentCase{"ModeOutOfRange", {"--mode", "2", "--level", "1"}, 2, ""},
        ArgumentCase{"LevelZero", {"--mode", "0", "--level", "0"}, 2, ""},
        ArgumentCase{"StuntLevelPastTheLast", {"--mode", "0", "--level", "21"}, 2, ""},
        ArgumentCase{"SecondModeLevelPastTheLast", {"--mode", "1", "--level", "11"}, 2, ""},
        ArgumentCase{"EnvironmentOutOfRange", {"--all", "--env", "3"}, 2, ""},
        ArgumentCase{"VehicleOutOfRange", {"--all", "--vehicle", "10"}, 2, ""},
        ArgumentCase{"NotANumber", {"--mode", "zero", "--level", "1"}, 2, ""},
        ArgumentCase{"UnknownOption", {"--all", "--fast"}, 2, ""},
        ArgumentCase{"NegativeSeed", {"--all", "--seed", "-3"}, 2, ""},
        ArgumentCase{"FrameRateTooLow", {"--all", "--fps", "2"}, 2, ""},
        ArgumentCase{"FrameRateTooHigh", {"--all", "--fps", "1001"}, 2, ""},
        ArgumentCase{"RecordNowhere", {"--all", "--record", "/nonexistent/dir/run"}, 2, ""},
        // A fresh profile: the level, mode, world or vehicle is not open to it yet.
        ArgumentCase{"LockedLevel", {"--mode", "0", "--level", "5"}, 1, "level 5 of mode 0"},
        ArgumentCase{"LockedMode", {"--mode", "1", "--level", "1"}, 1, "mode 1 is locked"},
        ArgumentCase{"LockedWorld",
                     {"--mode", "0", "--level", "1", "--env", "2"},
                     1,
                     "environment 2 is locked"},
        ArgumentCase{"VehicleTooDear",
                     {"--mode", "0", "--level", "1", "--vehicle", "9"},
                     1,
                     "vehicle 9 costs"}),
    [](const auto& info) { return std::string(info.param.name); });

// The whole campaign on a fresh profile: every level asked for is completed, in order, and the
// record of it replays exactly.
TEST(BotCampaign, CompletesEveryLevelAndReplaysExactly) {
    ScratchDir dir("bot_all");
    const fs::path played = dir.path() / "played";
    const fs::path record = dir.path() / "campaign.script";
    auto run = RunProgram(
        STUNT_PROGRAM, {"bot", "--all", "--data-dir", played.string(), "--record", record.string()},
        "", dir);
    EXPECT_EQ(run.status, 0) << run.output;
    std::vector<std::pair<int, int>> completed;
    for (const std::string& line : Lines(run.output)) {
        std::istringstream words(line);
        int mode = -1, level = -1, env = -1, vehicle = -1;
        std::string result;
        if (!(words >> mode >> level >> env >> vehicle >> result)) continue;
        EXPECT_EQ(result, "complete") << line;
        if (line.find("on the way") == std::string::npos) completed.emplace_back(mode, level);
    }
    std::vector<std::pair<int, int>> asked;
    for (int level = 1; level <= 20; ++level)
        asked.emplace_back(0, level);
    for (int level = 1; level <= 10; ++level)
        asked.emplace_back(1, level);
    EXPECT_EQ(completed, asked) << run.output;

    const fs::path replayed = dir.path() / "replayed";
    const Replay replay = ReplayRecord(record, "1", replayed, dir);
    EXPECT_EQ(replay.first_fault, "");
    EXPECT_EQ(replay.poses, static_cast<int>(asked.size()) + 1);  // and the one on the way
    EXPECT_EQ(StoredKeys(played), StoredKeys(replayed));
}

struct Played {
    int mode = -1, level = -1;
    std::string result;   // "complete", or "failed:" and why
    double seconds = -1;  // of the level clock
};

// The bot's table: one entry per level line, in play order.
std::vector<Played> Table(const std::string& output) {
    std::vector<Played> table;
    for (const std::string& line : Lines(output)) {
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string word; in >> word;)
            words.push_back(word);
        Played p;
        int env = -1, vehicle = -1;
        std::istringstream head(line);
        if (words.size() < 8 || !(head >> p.mode >> p.level >> env >> vehicle)) continue;
        p.result = words[4];
        p.seconds = std::stod(words[words.size() - 3]);
        table.push_back(p);
    }
    return table;
}

class BotFrameRate : public ::testing::TestWithParam<int> {};

// The campaign plays alike at other frame rates: every level is completed, in the order of the
// 60 fps run, each with its level time close to that run's. From 50 frames a second up physics
// meets the same inputs at the same steps, so the times agree within a few hundredths; below,
// the bot can change its inputs only once a frame, and its line (and a loose block it knocks)
// may cost or win a few seconds. scripts/sweep fps plays the other rates.
TEST_P(BotFrameRate, TheCampaignCompletesWithTheLevelTimesOfSixtyFramesASecond) {
    ScratchDir dir("bot_fps");
    auto at = [&](int fps) {
        auto run =
            RunProgram(STUNT_PROGRAM, {"bot", "--all", "--fps", std::to_string(fps)}, "", dir);
        EXPECT_EQ(run.status, 0) << "at " << fps << " fps:\n" << run.output;
        return Table(run.output);
    };
    const std::vector<Played> base = at(60);
    const std::vector<Played> other = at(GetParam());
    ASSERT_EQ(base.size(), 31u);
    ASSERT_EQ(other.size(), base.size());
    for (std::size_t i = 0; i < base.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "mode " << base[i].mode << " level " << base[i].level);
        EXPECT_EQ(other[i].mode, base[i].mode);
        EXPECT_EQ(other[i].level, base[i].level);
        EXPECT_EQ(other[i].result, "complete");
        EXPECT_NEAR(other[i].seconds, base[i].seconds, GetParam() >= 50 ? 0.25 : 3.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, BotFrameRate, ::testing::Values(10, 144),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

}  // namespace
}  // namespace stunt
