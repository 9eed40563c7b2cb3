/*
 * Turns the options of one bot run into a list of levels, plays them on an engine built for the
 * run, and prints a table line for each level as it ends. RunBot settles the plan, the record file
 * and the profile folder first, so bad arguments never cost a game start. Play then owns the
 * engine and keeps a fixed order: make it current, start the game, play, flush the preferences,
 * clear the current engine. PlayPlan joins the script, the bot and the table through a callback
 * that also fills the tally.
 */
#include "app/bot_command.h"

#include <fmt/format.h>
#include <fmt/ostream.h>
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <vector>

#include "app/app_services.h"
#include "app/automation.h"
#include "app/bot.h"
#include "app/bot_script.h"
#include "app/log_file.h"
#include "content/build_list.h"
#include "platform/scene/engine.h"

namespace stunt::app {
namespace {

namespace fs = std::filesystem;

constexpr int kStuntLevels = 20;
constexpr int kSecondModeLevels = 10;

// Every mode but 0 gets the second mode's count; the range check on --mode keeps other numbers
// out.
int LevelsOf(int mode) {
    return mode == 0 ? kStuntLevels : kSecondModeLevels;
}

// The levels to play, or an empty list with `error` set.
std::vector<BotLevel> Plan(const BotOptions& options, std::string& error) {
    std::vector<BotLevel> plan;
    // Gives 30 entries: mode 0 levels 1 to 20, then mode 1 levels 1 to 10. The order matters on a
    // new profile, where mode 1 stays locked until enough stunt levels are complete.
    if (options.all) {
        for (int mode = 0; mode < 2; ++mode) {
            for (int level = 1; level <= LevelsOf(mode); ++level)
                plan.push_back({mode, level});
        }
    } else if (options.mode < 0 || options.level < 0) {
        // Both numbers start at -1, so giving no level choice at all ends here.
        error = "give --all, or --mode M with --level N";
    } else if (options.level < 1 || options.level > LevelsOf(options.mode)) {
        // The upper bound depends on the mode, so it is checked here rather than by the option
        // parser: level 11 passes for mode 0, while mode 1 answers "levels 1 to 10".
        error = fmt::format("--level: mode {} has levels 1 to {}", options.mode,
                            LevelsOf(options.mode));
    } else {
        plan.push_back({options.mode, options.level});
    }
    return plan;
}

void PrintHeader(std::ostream& out) {
    // The widths must match those in PrintLine; the time column is 8 here and 7 plus the "s"
    // there.
    fmt::print(out, "{:>4} {:>5} {:>3} {:>7}  {:<24} {:>8} {:>8} {:>8}\n", "mode", "level", "env",
               "vehicle", "result", "time", "respawns", "cash");
    // Flushed so that the table grows while the run is still going.
    out.flush();
}

void PrintLine(std::ostream& out, const BotLine& line) {
    // The result column's 24 is a minimum width: a long reason such as "failed: the level did not
    // start" (31 characters) is printed whole and pushes the later columns right.
    std::string result = line.outcome.complete ? "complete" : "failed: " + line.outcome.failure;
    if (!line.asked) result += " (on the way)";
    fmt::print(out, "{:>4} {:>5} {:>3} {:>7}  {:<24} {:>7.2f}s {:>8} {:>8}\n", line.level.mode,
               line.level.level, line.env, line.vehicle, result, line.outcome.seconds_used,
               line.outcome.respawns, line.cash);
    out.flush();
}

struct Tally {
    int played = 0;
    int complete = 0;
};

// The last figure is game time over wall time: 600 s simulated in 12 s prints 50. A wall time of
// zero prints 0 instead of dividing.
void PrintSummary(std::ostream& out, const Tally& tally, double simulated, double wall) {
    fmt::print(out,
               "{} levels played, {} complete, {} not; {:.1f} s simulated in {:.2f} s ({:.0f} "
               "times real time)\n",
               tally.played, tally.complete, tally.played - tally.complete, simulated, wall,
               wall > 0 ? simulated / wall : 0.0);
}

// The levels played on the started game; what stopped the run, or empty.
std::string PlayPlan(platform::Engine& engine, const BotOptions& options,
                     const std::vector<BotLevel>& plan, std::ostream* record, std::ostream& out,
                     Tally& tally) {
    // `record` is null when no record was asked for.
    BotScript script(engine, record);
    // The replay must start from the profile the bot started from.
    script.Note(fmt::format(
        "stunt bot; replay: stunt automate --seed {} --data-dir {}", options.seed,
        options.own_profile ? "COPY_OF_THE_PROFILE_BEFORE_THE_RUN" : "NEW_EMPTY_FOLDER"));
    // Sent before the bot's first level, so that the whole run steps at one rate.
    script.Do("fps " + std::to_string(options.fps));
    PrintHeader(out);
    // `options.all` is passed as `stand_in`: a campaign falls back to the city and vehicle 0 while
    // its choice is locked, whereas a single level stops the run.
    Bot bot(engine, script,
            BotChoices{options.env, options.vehicle, options.all, options.start_late},
            [&](const BotLine& line) {
                // Levels opened on the way count too, so the tally can exceed the length of the
                // plan.
                ++tally.played;
                if (line.outcome.complete) ++tally.complete;
                PrintLine(out, line);
            });
    std::string stopped = bot.Play(plan);
    // Reached after a stopped run as well, since the reason comes back as a string.
    script.Finish();
    return stopped;
}

int Play(const BotOptions& options, const std::vector<BotLevel>& plan, const fs::path& profile,
         std::ostream* record, std::ostream& out) {
    // Taken before the engine is built, so the wall time includes the game's start-up.
    const auto wall_start = std::chrono::steady_clock::now();
    platform::Engine engine;
    platform::Engine::SetCurrent(&engine);
    StartGame(engine, options, profile);
    Tally tally;
    const std::string stopped = PlayPlan(engine, options, plan, record, out, tally);
    const double simulated = engine.time().timePrecise();
    // Written out while the engine still exists; a profile that is kept needs the progress made in
    // this run.
    engine.preferences().Flush();
    // The engine is a local, so the global pointer would dangle once this function returns.
    platform::Engine::SetCurrent(nullptr);

    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall_start;
    PrintSummary(out, tally, simulated, wall.count());
    if (stopped.empty()) return 0;
    fmt::print(out, "stopped: {}\n", stopped);
    return kBotIncomplete;
}

}  // namespace

TemporaryProfile::TemporaryProfile() {
    // mkdtemp overwrites the six X characters in place, which is why it gets a mutable string. It
    // returns null on failure, and path_ then stays empty.
    std::string pattern = (fs::temp_directory_path() / "stunt-bot-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
}

TemporaryProfile::~TemporaryProfile() {
    // The error_code overload reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
}

// The game from its boot scene, with the same services as `stunt automate`, so that a replay of
// the record meets the same game.
void StartGame(platform::Engine& engine, const BotOptions& options, const fs::path& profile) {
    // The table is the output; errors go to standard error, everything to the profile's log.
    SendLogToFile(engine.log(), profile, options.verbose ? LogEcho::Everything : LogEcho::Errors);
    ServiceOptions services;
    services.data_directory = profile;
    services.settings_file = options.settings_file;
    services.seed = options.seed;
    services.for_automation = true;
    InstallServices(engine, services);
    // Scene 0 is an index into the build list, so the list has to be set before the load, and the
    // services installed before both.
    engine.SetBuildList(content::GameBuildList());
    engine.LoadSceneImmediately(0);
}

void AddBotOptions(CLI::App& cli, BotOptions& options) {
    CLI::Option* all = cli.add_flag("--all", options.all,
                                    "Play the 20 stunt levels, then the 10 of the second mode");
    CLI::Option* mode =
        cli.add_option("--mode", options.mode, "Mode of the one level to play (0 or 1)")
            ->check(CLI::Range(0, 1));
    CLI::Option* level =
        cli.add_option("--level", options.level,
                       "The level, from 1 as the level selection shows it (1-20, mode 1: 1-10)");
    // --mode and --level each require the other, and neither goes with --all.
    mode->needs(level)->excludes(all);
    level->needs(mode)->excludes(all);
    cli.add_option("--env", options.env, "Environment: 0 city, 1 space, 2 mountains")
        ->check(CLI::Range(0, 2));
    cli.add_option("--vehicle", options.vehicle, "Vehicle number, bought when not owned")
        ->check(CLI::Range(0, 9));
    AddServiceOptions(cli, options.data_dir, options.settings_file);
    // AddServiceOptions must have run first, because get_option throws for an option that does not
    // exist. The callback runs only when the option is given and holds a reference, so `options`
    // must outlive the parsing.
    cli.get_option("--data-dir")
        ->description("Profile folder to play on and keep (default: a fresh temporary one)")
        ->each([&options](const std::string&) { options.own_profile = true; });
    cli.add_option("--seed", options.seed,
                   "Seed of the ad network's draws and the game's random picks (default 1)");
    cli.add_option("--fps", options.fps,
                   "Frames per second: every frame steps the game by exactly 1/N s (default 60)")
        ->check(CLI::Range(Automation::kMinFps, Automation::kMaxFps));
    cli.add_option("--start-late", options.start_late,
                   "Seconds to wait at the start line of each level before driving (0-60): a "
                   "slower run, to race a ghost")
        ->check(CLI::Range(0.0, 60.0));
    cli.add_option("--record", options.record,
                   "Write the run as an automation script that `stunt automate` replays");
}

int RunBot(const BotOptions& options, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::vector<BotLevel> plan = Plan(options, error);
    if (plan.empty()) {
        fmt::print(err, "stunt bot: {}\n", error);
        return kBadArguments;
    }
    std::unique_ptr<std::ofstream> record;
    if (!options.record.empty()) {
        // Opened before the game starts, so an unwritable path is reported at once; opening
        // empties an existing file.
        record = std::make_unique<std::ofstream>(options.record);
        if (!*record) {
            fmt::print(err, "stunt bot: cannot write the record {}\n", options.record);
            return kBadArguments;
        }
    }
    if (options.own_profile) return Play(options, plan, options.data_dir, record.get(), out);
    // Outlives the call to Play, so the engine is gone before the folder is removed.
    TemporaryProfile profile;
    if (profile.path().empty()) {
        fmt::print(err, "stunt bot: cannot make a temporary profile folder\n");
        return kBotIncomplete;
    }
    return Play(options, plan, profile.path(), record.get(), out);
}

}  // namespace stunt::app
