// The program's command line as a desktop user meets it: help and version, argument errors,
// a windowed run without a display, and where its files go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "content/game_identity.h"
#include "support/program_run.h"

namespace stunt {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;
using testing::RunProgram;
using testing::ScratchDir;

// A file that can't be opened gives an empty string, so a missing log shows up as a failed search
// in the caller and not as an error here.
std::string Slurp(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CommandLine, HelpAndVersionPrintOnStandardOutputAndSucceed) {
    ScratchDir dir("cli-help");
    const std::string version =
        std::string(content::GameName()) + " " + std::string(content::GameVersion());
    // Each case pairs the arguments with a text that must occur somewhere in standard output, so
    // the rest of a help page can change freely.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--version"}, version},
        {{"--help"}, "Usage: stunt [OPTIONS] [SUBCOMMAND]"},
        {{"bot", "--help"}, "Usage: stunt bot [OPTIONS]"},
        {{"automate", "--help"}, "Usage: stunt automate [OPTIONS]"},
        {{"check-content", "--help"}, "Usage: stunt check-content"},
        {{"play", "--help"}, "Usage: stunt play [OPTIONS]"},
    };
    for (const auto& [args, expected] : cases) {
        const ProgramRun run = RunProgram(STUNT_PROGRAM, args, "", dir);
        EXPECT_EQ(run.status, 0) << args.front();
        EXPECT_NE(run.output.find(expected), std::string::npos) << args.back() << run.output;
        EXPECT_EQ(run.errors, "") << args.back();
    }
}

TEST(CommandLine, BadArgumentsAreOneLineOnStandardErrorWithStatusTwo) {
    ScratchDir dir("cli-bad");
    const std::string file = (dir.path() / "a-file").string();
    // The temporary stream closes at the end of this statement, so the file is on disk before any
    // program starts. It is a regular file where a data folder is wanted, and a path below it
    // can't be created either.
    std::ofstream(file) << "x";
    const std::string folder = dir.path().string();
    // Each expected text is the start of the error line: the command, then the option at fault.
    // For unknown options only the command is fixed, and the wording after it is left open. In
    // "1280x" the height is missing, while "100x3" has both numbers and is refused all the same.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"bot", "--all", "--settings", "/nonexistent/file"}, "stunt bot: --settings"},
        {{"automate", "--settings", folder}, "stunt automate: --settings"},
        {{"bot", "--all", "--data-dir", file}, "stunt bot: --data-dir"},
        {{"automate", "--data-dir", file + "/below"}, "stunt automate: --data-dir"},
        {{"play", "--data-dir", file}, "stunt play: --data-dir"},
        {{"play", "--size", "100x3"}, "stunt play: --size"},
        {{"play", "--size", "1280x"}, "stunt play: --size"},
        {{"play", "--frobnicate"}, "stunt play: "},
        {{"bot", "--frobnicate"}, "stunt bot: "},
        {{"--frobnicate"}, "stunt: "},
    };
    for (const auto& [args, expected] : cases) {
        const ProgramRun run = RunProgram(STUNT_PROGRAM, args, "", dir);
        EXPECT_EQ(run.status, 2) << expected;
        // With a start position of 0, rfind can match only at the very beginning, so the result is
        // 0 for a line that starts with the expected text and npos otherwise.
        EXPECT_EQ(run.errors.rfind(expected, 0), 0u) << run.errors;
        // Exactly one newline: a usage text printed after the error would raise the count and fail
        // here.
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        EXPECT_EQ(run.output, "") << expected;
    }
}

TEST(CommandLine, PlayWithoutADisplaySaysSoAndLoadsNothing) {
    ScratchDir dir("cli-no-display");
    const fs::path data = dir.path() / "data";
    // Blank values override whatever the desktop running the tests has set, and the message below
    // counts a blank variable as not set. SDL picks its video driver from SDL_VIDEODRIVER, so that
    // is blanked too.
    const ProgramRun run = RunProgram(STUNT_PROGRAM, {"play", "--data-dir", data.string()}, "", dir,
                                      {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "stunt play: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
    // The store file is missing only if the run stopped before it opened the profile.
    EXPECT_FALSE(fs::exists(data / "preferences.db"));
}

// A window program without its content says where it looked, before any window or profile.
TEST(CommandLine, PlayWithoutItsContentFolderSaysSoAndStops) {
    ScratchDir dir("cli-no-content");
    const fs::path data = dir.path() / "data";
    const fs::path content = dir.path() / "no-content";
    // The content folder named here is never created. The display is missing as well, so getting
    // the content message shows that this check comes before the one for a display.
    const ProgramRun run =
        RunProgram(STUNT_PROGRAM, {"play", "--data-dir", data.string()}, "", dir,
                   {"STUNT_CONTENT_DIR=" + content.string(), "DISPLAY=", "WAYLAND_DISPLAY="});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "stunt play: no content folder at " + content.string() +
                              " (reinstall the game, or set STUNT_CONTENT_DIR to its content "
                              "folder)\n");
    EXPECT_FALSE(fs::exists(data / "preferences.db"));
}

// Whatever a program's body throws ends it with one line naming the command and status 1.
TEST(CommandLine, AnExceptionAtTheTopIsOneLineAndStatusOne) {
    const std::string stopped = "stunt play: stopped by an unexpected error";
    // An empty expected text marks the body that returns normally. Its 3 differs from both success
    // and the error status 1, which proves that the value is passed through. The thrown int has no
    // what() to quote, hence the separate wording for an unknown kind.
    const std::vector<std::pair<std::function<int()>, std::string>> cases = {
        {[] { return 3; }, ""},
        {[]() -> int { throw std::runtime_error("the disk is full"); },
         stopped + ": the disk is full\n"},
        {[]() -> int { throw std::bad_alloc(); }, stopped + ": std::bad_alloc\n"},
        {[]() -> int { throw 42; }, stopped + " of an unknown kind\n"},
    };
    for (const auto& [body, expected] : cases) {
        std::ostringstream errors;
        // Called in this process, with a string stream in place of standard error, because the
        // bodies are lambdas that no command line could reach.
        const int status = app::RunCatchingErrors("stunt play", body, errors);
        EXPECT_EQ(status, expected.empty() ? 3 : 1) << expected;
        EXPECT_EQ(errors.str(), expected);
    }
}

// The profile and the log under $XDG_DATA_HOME, settings from $XDG_CONFIG_HOME, --data-dir
// first; routine lines only in the log file, errors on standard error as well.
TEST(UserFolders, FollowTheDesktopsBaseDirectoriesAndTheLogSplitsByLevel) {
    ScratchDir dir("cli-folders");
    const fs::path data_home = dir.path() / "data";
    const fs::path config = dir.path() / "config" / content::GameFolder();
    fs::create_directories(config);
    // Broken on purpose: it causes one error line without stopping the run, which still ends with
    // status 0, and that line's path proves which settings file was read.
    std::ofstream(config / "settings.json") << "not json";
    const std::vector<std::string> folders = {
        "XDG_DATA_HOME=" + data_home.string(),
        "XDG_CONFIG_HOME=" + (dir.path() / "config").string()};

    // No --data-dir here, so the places come from the two XDG variables alone.
    const ProgramRun run = RunProgram(STUNT_PROGRAM, {"automate"}, "quit\n", dir, folders);
    EXPECT_EQ(run.status, 0);
    const fs::path game = data_home / content::GameFolder();
    EXPECT_TRUE(fs::exists(game / "preferences.db"));
    const std::string log = Slurp(game / "stunt.log");
    EXPECT_NE(log.find("Social: signed in as the local player"), std::string::npos) << log;
    EXPECT_NE(log.find("error: Settings file " + (config / "settings.json").string()),
              std::string::npos)
        << log;
    // The whole of standard error is compared, so the routine sign-in line found in the log can't
    // have been printed here too. The log's copy carries an "error: " prefix that this one lacks.
    EXPECT_EQ(run.errors,
              "Settings file " + (config / "settings.json").string() + " is not valid JSON\n");

    // The XDG variables stay set for this run, so files appearing in this folder show that
    // --data-dir wins over them. With --verbose the routine lines reach standard error as well.
    const fs::path own = dir.path() / "own";
    const ProgramRun verbose =
        RunProgram(STUNT_PROGRAM, {"automate", "--data-dir", own.string(), "--verbose"}, "quit\n",
                   dir, folders);
    EXPECT_EQ(verbose.status, 0);
    EXPECT_TRUE(fs::exists(own / "preferences.db"));
    EXPECT_TRUE(fs::exists(own / "stunt.log"));
    EXPECT_NE(verbose.errors.find("Social: signed in"), std::string::npos) << verbose.errors;
}

// The loader's own report of every library it loads: the headless commands start the game
// without the window's libraries, and without libcurl while nothing is downloaded (cross-promotion
// is off without a server in the settings).
TEST(CommandLine, HeadlessCommandsLoadNeitherTheWindowsLibrariesNorTheNetworksUnasked) {
    ScratchDir dir("cli-headless");
    const std::string data = (dir.path() / "data").string();
    // The bot's status 0 below also requires that its level was completed, since a failed level
    // ends the run with status 1.
    const std::vector<std::vector<std::string>> commands = {
        {"automate", "--data-dir", data},
        {"check-content"},
        {"bot", "--mode", "0", "--level", "1"},
    };
    for (const auto& args : commands) {
        // LD_DEBUG=libs makes the glibc loader write its library searches to standard error,
        // including those for libraries opened later with dlopen. The "quit" line is there to end
        // automate.
        const ProgramRun run = RunProgram(STUNT_PROGRAM, args, "quit\n", dir, {"LD_DEBUG=libs"});
        EXPECT_EQ(run.status, 0) << args.front();
        // Without a report the searches below would find nothing and pass without testing
        // anything, so the test stops here unless the C library, which the program needs anyway,
        // is listed.
        ASSERT_NE(run.errors.find("libc.so"), std::string::npos) << "no loader report";
        // The names are matched as substrings, so "libGL" also catches libGLX and "libSDL2" its
        // companion libraries such as libSDL2_mixer.
        for (const char* library : {"libSDL2", "libGL", "libEGL", "libOpenGL", "libcurl"})
            EXPECT_EQ(run.errors.find(library), std::string::npos)
                << args.front() << " " << library;
    }
}

}  // namespace
}  // namespace stunt
