/*
 * Reads the command line and hands over to the one subcommand it names, whose return value becomes
 * the exit status. Each subcommand fills its own options structure while parsing, and nothing runs
 * until the whole line has been read. The content check doubles as the entry to the autopilot
 * drives: a single drive case skips the check, while the full drive run comes only after the
 * content has passed.
 */
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "app/automate_command.h"
#include "app/bot_command.h"
#include "app/command_line.h"
#include "app/demo.h"
#include "app/drive_check.h"
#include "app/window_program.h"
#include "content/content_check.h"
#include "content/content_paths.h"
#include "content/game_identity.h"

namespace {

using namespace stunt::app;

int StuntMain(int argc, char** argv) {
    CLI::App cli{std::string(stunt::content::GameName()), "stunt"};
    cli.set_version_flag("--version", std::string(stunt::content::GameName()) + " " +
                                          std::string(stunt::content::GameVersion()));
    bool verbose = false;
    // Without a subcommand the demo runs, as it always has.
    DemoOptions demo;
    // The same structure is filled from both places, so demo options work with or without the word
    // "demo".
    AddDemoOptions(cli, demo);
    CLI::App* demo_command = cli.add_subcommand("demo", "Run the headless demo (the default)");
    AddDemoOptions(*demo_command, demo);
    AutomateOptions automate;
    CLI::App* automate_command = cli.add_subcommand(
        "automate",
        "Play by commands on standard input, one JSON answer a line on standard output");
    AddAutomateOptions(*automate_command, automate);
    CLI::App* check_command = cli.add_subcommand(
        "check-content", "Check every scene's content files; exit 1 on a problem");
    DriveCheckOptions drive;
    AddDriveCheckOptions(*check_command, drive);
    // The window lives in its own program, so that the headless commands never load the
    // window's libraries; its arguments, --help among them, are its own.
    CLI::App* play_command =
        cli.add_subcommand("play", "Play in a window (stunt play --help for its options)");
    // Leaves everything after "play" unparsed for the window program; dropping the help flag lets
    // --help through as well.
    play_command->prefix_command();
    play_command->set_help_flag();
    BotOptions bot;
    CLI::App* bot_command = cli.add_subcommand(
        "bot", "Play levels headless through the menus; one line per level, exit 1 on a failure");
    AddBotOptions(*bot_command, bot);
    // "play" is left out, so a --verbose after it is passed on among its arguments, while one
    // before it sets the flag here.
    for (CLI::App* command : {&cli, demo_command, automate_command, check_command, bot_command})
        AddVerboseFlag(*command, verbose);
    cli.require_subcommand(0, 1);
    if (int status = ParseCommandLine(cli, argc, argv); status != kCommandLineParsed) return status;

    if (play_command->parsed()) return RunWindowProgram(play_command->remaining(), verbose);
    if (automate_command->parsed()) {
        // Must come before the first use of the standard streams to have a defined effect.
        std::ios::sync_with_stdio(false);
        automate.echo_log = automate.echo_log || verbose;
        return RunAutomate(automate, std::cin, std::cout);
    }
    if (bot_command->parsed()) {
        bot.verbose = verbose;
        return RunBot(bot, std::cout, std::cerr);
    }
    // Tested before the content check, so that standard output carries only the drive's JSON line
    // and the check is not repeated for each drive.
    if (check_command->parsed() && !drive.drive_case.empty())
        return RunDriveCase(drive, std::cout, std::cerr);
    if (check_command->parsed()) {
        const auto folder = stunt::content::ContentDirectory();
        const auto problems = stunt::content::CheckContent(folder);
        for (const auto& problem : problems)
            std::cout << problem << "\n";
        std::cout << (problems.empty() ? "content ok" : "content has problems") << " in "
                  << folder.string() << "\n";
        // Problems in the content end the command with 1, and no drives are started on it.
        if (!problems.empty()) return 1;
        return drive.drive ? RunDriveCheck(drive, std::cout, std::cerr) : 0;
    }
    return RunDemo(demo);
}

}  // namespace

// The whole program runs inside the wrapper, including the setup of the options.
int main(int argc, char** argv) {
    return RunCatchingErrors(
        "stunt", [&] { return StuntMain(argc, argv); }, std::cerr);
}
