/*
 * Proves levels drivable by running many autopilot drives as child processes and adding up their
 * answers. RunDriveCheck plans one case for each combination of level, world, vehicle, frame rate
 * and starting point, and hands them to a process pool. Each child is this same program, entering
 * through RunDriveCase and printing one line of JSON. The pool's callbacks parse that line and
 * count it into the level's tally, from which the report, the table and the exit status are drawn
 * once the pool has run.
 */
#include "app/drive_check.h"

#include <fmt/format.h>
#include <fmt/ostream.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <ostream>
#include <thread>

#include "app/drive_pool.h"
#include "app/drive_run.h"
#include "content/content_paths.h"
#include "content/level_file.h"

namespace stunt::app {
namespace {

namespace fs = std::filesystem;
using content::ElementKind;

// Indexed by a case's env, so the order must match the numbers that --world takes.
constexpr const char* kWorldNames[] = {"city", "space", "mountains"};

// Picks the last line of a child's error output for a one-line failure message. Trailing newlines
// are removed first, or the result would be empty.
std::string LastLine(std::string text) {
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text.substr(text.rfind('\n') + 1);  // npos + 1 is 0: the one line there is
}

// Indices 0 to 9 are shown as P1 to P10 and those from 10 on as S1 upwards: index 12 gives "level
// 12 (S3)".
std::string LevelName(int index) {
    return index >= 10 ? fmt::format("level {} (S{})", index, index - 9)
                       : fmt::format("level {} (P{})", index, index + 1);
}

std::string Where(const DriveCase& c) {
    return fmt::format("{}, vehicle {}, {} fps, {}", kWorldNames[c.env], c.vehicle, c.fps,
                       c.respawn() ? fmt::format("respawn point {}", c.from) : "from the start");
}

// The index is part of the name because an element's own name may be empty, and the kind alone
// would not tell two elements apart.
std::string ElementName(const content::Level& level, std::size_t i) {
    const content::LevelElement& e = level.elements[i];
    std::string name =
        fmt::format("{} {}", content::kElementKindNames[static_cast<int>(e.kind)], i);
    if (!e.name.empty()) name += " '" + e.name + "'";
    return name;
}

// What one level's drives came to.
struct LevelTally {
    int index = 0;
    content::Level level;
    int points = 1;  // respawn points: the start pose and each checkpoint
    int runs = 0, complete = 0, respawn_runs = 0;
    // Starts at infinity so that the first complete drive sets it. With no complete drive it stays
    // infinite, which is why the reports print 0.0 in that case.
    float least = std::numeric_limits<float>::infinity();
    std::string least_where;
    // One flag per element, in the order of level.elements. Flags are set and not cleared while
    // drives are counted, so an element met by a single drive counts for the whole level.
    std::vector<bool> met;
    std::vector<std::string> failures;

    // Every element but the fall volume, scenery and loose blocks (which stand on the road to
    // be knocked or avoided alike) must be met.
    static bool Needed(const content::LevelElement& e) {
        return e.kind != ElementKind::Fall && e.kind != ElementKind::Loose && !e.scenery;
    }
    std::vector<std::size_t> Unmet() const {
        std::vector<std::size_t> unmet;
        for (std::size_t i = 0; i < met.size(); ++i) {
            const content::LevelElement& e = level.elements[i];
            if (!met[i] && Needed(e)) unmet.push_back(i);
        }
        return unmet;
    }
    int NeededCount() const {
        return static_cast<int>(
            std::count_if(level.elements.begin(), level.elements.end(), &LevelTally::Needed));
    }
};

// Plans the drives, collects their results and reports on them. Plan must come first, then the
// pool's Run, and only then the reporting methods, which would otherwise see empty or partial
// tallies.
class DriveCheck {
  public:
    DriveCheck(const DriveCheckOptions& options, ProcessPool& pool)
        : options_(options), pool_(pool) {}

    // False with `error` set when a level cannot be read.
    bool Plan(std::string& error);
    void Print(std::ostream& out) const;
    void WriteTable(std::ostream& out) const;
    bool Passed() const;
    int Runs() const;
    std::string LeastTimeLeft() const;

  private:
    void Add(const DriveCase& c);
    void Done(const DriveCase& c, int status, const std::string& out, const std::string& err);
    void Count(const DriveCase& c, const DriveResult& result);

    // Both references are borrowed, and the callbacks given to the pool hold a pointer to this
    // object, so it must stay alive and in place until the pool has run.
    const DriveCheckOptions& options_;
    ProcessPool& pool_;
    // Keyed by level index, so reports come out in level order whatever order the drives end in.
    std::map<int, LevelTally> levels_;
};

bool DriveCheck::Plan(std::string& error) {
    // A negative level selects the whole campaign; otherwise first and last are the same and the
    // loop runs once.
    const int first = options_.level >= 0 ? options_.level : 0;
    const int last =
        options_.level >= 0 ? options_.level : content::LevelFileLoader::kLevelCount - 1;
    for (int index = first; index <= last; ++index) {
        content::LevelFile file =
            content::LevelFileLoader::Load(content::ContentDirectory(), index);
        // The first unreadable level ends the planning, and RunDriveCheck then returns without
        // running the pool.
        if (!file.ok()) {
            error = file.errors.front();
            return false;
        }
        LevelTally& tally = levels_[index];
        tally.index = index;
        tally.level = std::move(file.level);
        // Sized from the tally's own level, so the move above has to come first.
        tally.met.assign(tally.level.elements.size(), false);
        // Adds to the initial 1 for the start pose: a level with two checkpoints gets 3 points.
        tally.points += static_cast<int>(std::count_if(
            tally.level.elements.begin(), tally.level.elements.end(),
            [](const content::LevelElement& e) { return e.kind == ElementKind::Checkpoint; }));
        // The value -1 stands for a drive from the start, and 0 up to points - 1 for the respawn
        // points, so the count above must be final by now. With 3 points that is 4 drives per
        // combination; three worlds, three vehicles and three rates make 27 combinations, or 108
        // drives for the level.
        for (int world : options_.worlds)
            for (int vehicle : options_.vehicles)
                for (int fps : options_.rates)
                    for (int from = -1; from < tally.points; ++from)
                        Add(DriveCase{index, world, vehicle, fps, from});
    }
    return true;
}

void DriveCheck::Add(const DriveCase& c) {
    // The case travels to the child as one word, which RunDriveCase reads back with
    // DriveCase::Parse. The callback keeps its own copy of the case, because the one passed in is
    // a temporary of Plan's loop.
    pool_.Add({{"check-content", "--drive-case", c.Word(), "--profile", "{dir}"},
               [this, c](int status, const std::string& out, const std::string& err) {
                   Done(c, status, out, err);
               }});
}

void DriveCheck::Done(const DriveCase& c, int status, const std::string& out,
                      const std::string& err) {
    DriveResult result;
    // Output without a newline is taken whole, since find then gives npos. Empty or broken output
    // makes the parser throw, and the catch turns that into an ordinary failed drive, so one crash
    // does not stop the check.
    try {
        // Its answer is the first line; a drive that crashed left none.
        result = DriveResult::FromJson(nlohmann::json::parse(out.substr(0, out.find('\n'))));
    } catch (const std::exception&) {
        // The exit status matters only here. A drive that fails in the normal way also ends with a
        // nonzero status, but it has printed an answer with its own reason, which is kept.
        result.failure = fmt::format("the drive ended with status {}: {}", status,
                                     err.empty() ? "no answer" : LastLine(err));
    }
    Count(c, result);
}

void DriveCheck::Count(const DriveCase& c, const DriveResult& result) {
    // Plan has made an entry for each level it queued, so at finds it; an unknown level would
    // throw instead of quietly adding an empty tally.
    LevelTally& tally = levels_.at(c.level);
    ++tally.runs;
    if (c.respawn()) ++tally.respawn_runs;
    // Done before the test for completion, so elements met on a drive that later failed still
    // count. The indices come from another process's output and are checked against the level
    // before use.
    for (int i : result.met)
        if (i >= 0 && i < static_cast<int>(tally.met.size()))
            tally.met[static_cast<std::size_t>(i)] = true;
    if (!result.complete) {
        tally.failures.push_back(
            fmt::format("{}, {}: {}", LevelName(c.level), Where(c), result.failure));
        return;
    }
    ++tally.complete;
    // Strictly less, so of several drives with the same margin the first one counted keeps its
    // place in the report.
    if (result.time_left < tally.least) {
        tally.least = result.time_left;
        tally.least_where = Where(c);
    }
}

// The campaign's smallest margin, the first thing a level designer asks of the check.
std::string DriveCheck::LeastTimeLeft() const {
    const LevelTally* tightest = nullptr;
    // Levels without a complete drive are passed over, as their least is still infinite. On a tie
    // the lower level index wins, because the map is walked in order.
    for (const auto& [index, t] : levels_)
        if (t.complete > 0 && (tightest == nullptr || t.least < tightest->least)) tightest = &t;
    if (tightest == nullptr) return "";
    return fmt::format("; least time left {:.1f} s ({}, {})", tightest->least,
                       LevelName(tightest->index), tightest->least_where);
}

// Both conditions are needed: every drive of a level may finish and yet none of them touch some
// required element, and that level has not passed. Since flags come only from the drives that ran,
// narrowing the worlds, vehicles or rates can leave more elements unmet.
bool DriveCheck::Passed() const {
    return std::all_of(levels_.begin(), levels_.end(), [](const auto& item) {
        return item.second.failures.empty() && item.second.Unmet().empty();
    });
}

int DriveCheck::Runs() const {
    int runs = 0;
    for (const auto& [index, tally] : levels_)
        runs += tally.runs;
    return runs;
}

void DriveCheck::Print(std::ostream& out) const {
    for (const auto& [index, t] : levels_) {
        // The met figure is the needed count less the unmet ones, not a count of set flags, so
        // scenery that was touched does not raise it. With 12 needed and 2 unmet it reads 10/12.
        std::string line = fmt::format(
            "{:<17} {:>4}/{:<4} runs complete ({} respawn points, {} runs from them), least time "
            "left {:.1f} s, elements met {}/{}",
            LevelName(index), t.complete, t.runs, t.points, t.respawn_runs,
            t.complete > 0 ? t.least : 0.0f, t.NeededCount() - static_cast<int>(t.Unmet().size()),
            t.NeededCount());
        for (std::size_t i : t.Unmet())
            line += fmt::format("; not met: {}", ElementName(t.level, i));
        fmt::print(out, "{}\n", line);
    }
    // A second pass, so that the failures follow the complete list of level summaries instead of
    // breaking it up.
    for (const auto& [index, t] : levels_)
        for (const std::string& failure : t.failures)
            fmt::print(out, "FAILED {}\n", failure);
}

// Writes Markdown with the same figures as Print. The introduction is filled from the options in
// use, so a table from a narrowed run names just the worlds, vehicles and rates that were driven.
void DriveCheck::WriteTable(std::ostream& out) const {
    fmt::print(out,
               "# Levels proven by driving\n\n"
               "Generated by `stunt check-content --drive --table docs/levels.md`: the autopilot "
               "drives every level in the worlds {}, with the vehicles {}, at {} frames a second, "
               "from the start and from every respawn point (the start pose and each checkpoint, "
               "reached by driving there and placed as a respawn after a fall places the vehicle, "
               "the clock charged {:.0f} s for the fall). An element counts as met when its "
               "own trigger or contact sees the vehicle; elements marked `scenery` need not be "
               "met.\n\n",
               fmt::join(options_.worlds, ", "), fmt::join(options_.vehicles, ", "),
               fmt::join(options_.rates, ", "), kFallSeconds);
    fmt::print(out,
               "| Level | Runs complete | Respawn points | Least time left | Where | "
               "Elements met | Not met |\n|---|---|---|---|---|---|---|\n");
    for (const auto& [index, t] : levels_) {
        std::string unmet;
        for (std::size_t i : t.Unmet())
            unmet += (unmet.empty() ? "" : ", ") + ElementName(t.level, i);
        fmt::print(out, "| {} | {}/{} | {} | {:.1f} s | {} | {}/{} | {} |\n", LevelName(index),
                   t.complete, t.runs, t.points, t.complete > 0 ? t.least : 0.0f, t.least_where,
                   t.NeededCount() - static_cast<int>(t.Unmet().size()), t.NeededCount(),
                   unmet.empty() ? "—" : unmet);
    }
}

}  // namespace

void AddDriveCheckOptions(CLI::App& check, DriveCheckOptions& options) {
    CLI::Option* drive = check.add_flag(
        "--drive", options.drive,
        "Drive every level with the autopilot: every world, vehicle and frame rate, from the "
        "start and from every respawn point");
    // Tied to --drive through needs, as are the other selecting options: giving one without it is
    // a command-line error.
    check.add_option("--level", options.level, "Only this level (its file's index, 0 to 29)")
        ->check(CLI::Range(0, content::LevelFileLoader::kLevelCount - 1))
        ->needs(drive);
    check.add_option("--jobs", options.jobs, "Drives at once (default: one per processor)")
        ->check(CLI::Range(1, 256))
        ->needs(drive);
    check.add_option("--world", options.worlds, "Only these worlds (0 city, 1 space, 2 mountains)")
        ->check(CLI::Range(0, 2))
        ->needs(drive);
    check.add_option("--vehicle", options.vehicles, "Only these vehicles (default 0 1 8)")
        ->check(CLI::Range(0, 9))
        ->needs(drive);
    check.add_option("--fps", options.rates, "Only these frame rates (default 10 60 144)")
        ->check(CLI::Range(3, 1000))
        ->needs(drive);
    check.add_option("--table", options.table, "Write the result table (Markdown) to this file")
        ->needs(drive);
    // The check runs each drive as its own process through these.
    check.add_option("--drive-case", options.drive_case)->group("");
    // An empty group name keeps an option out of the help text.
    check.add_option("--profile", options.profile)->group("");
}

// The child's side of the check. It answers on out even when the drive fails, since the parent
// takes the reason from that answer and not from the status.
int RunDriveCase(const DriveCheckOptions& options, std::ostream& out, std::ostream& err) {
    const std::optional<DriveCase> drive = DriveCase::Parse(options.drive_case);
    if (!drive || options.profile.empty()) {
        fmt::print(err, "stunt check-content: --drive-case needs a case and a --profile folder\n");
        return 2;
    }
    const DriveResult result = Drive(*drive, options.profile);
    // dump without an indent gives a single line, which Done relies on when it reads only up to
    // the first newline.
    fmt::print(out, "{}\n", result.ToJson().dump());
    return result.complete ? 0 : 1;
}

int RunDriveCheck(const DriveCheckOptions& options, std::ostream& out, std::ostream& err) {
    const auto wall_start = std::chrono::steady_clock::now();
    std::error_code error;
    // On Linux this link names the running executable, so the children are started from the same
    // program as the parent.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        fmt::print(err, "stunt check-content: cannot find its own program: {}\n", error.message());
        return 2;
    }
    // hardware_concurrency may return 0 when the number is unknown; the max keeps at least one
    // job.
    const int jobs = options.jobs > 0
                         ? options.jobs
                         : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    ProcessPool pool(self, jobs);
    if (!pool.ok()) {
        fmt::print(err, "stunt check-content: cannot make a temporary folder\n");
        return 2;
    }
    DriveCheck check(options, pool);
    std::string problem;
    if (!check.Plan(problem)) {
        fmt::print(err, "stunt check-content: {}\n", problem);
        return 2;
    }
    // The tallies are filled by the callbacks of this call, so everything that reports on them
    // comes after it.
    pool.Run();
    check.Print(out);
    if (!options.table.empty()) {
        std::ofstream table(options.table);
        check.WriteTable(table);
        // One test covers opening as well as writing: a stream that failed to open stays in a
        // failed state through WriteTable.
        if (!table) {
            fmt::print(err, "stunt check-content: cannot write {}\n", options.table);
            return 2;
        }
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall_start;
    fmt::print(out, "{} drives in {:.1f} s with {} at once: {}{}\n", check.Runs(), wall.count(),
               jobs, check.Passed() ? "every level proven" : "some levels failed",
               check.LeastTimeLeft());
    // Status 1 means that the check ran and a level failed; the earlier returns of 2 mean that the
    // check itself could not be carried out.
    return check.Passed() ? 0 : 1;
}

}  // namespace stunt::app
