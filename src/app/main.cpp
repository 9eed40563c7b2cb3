#include <CLI/CLI.hpp>

#include <iostream>

#include "app/app_services.h"
#include "app/automate_command.h"
#include "app/bot_command.h"
#include "app/demo.h"
#include "content/content_check.h"
#include "content/content_paths.h"
#include "content/game_identity.h"
#include "desktop/play_command.h"

int main(int argc, char** argv) {
    using namespace stunt::app;
    CLI::App cli{std::string(stunt::content::GameName())};
    // Without a subcommand the demo runs, as it always has.
    DemoOptions demo;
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
    stunt::desktop::PlayOptions play;
    CLI::App* play_command = cli.add_subcommand("play", "Play in a window");
    AddServiceOptions(*play_command, play.data_dir, play.settings_file);
    stunt::desktop::AddPlayOptions(*play_command, play);
    BotOptions bot;
    CLI::App* bot_command = cli.add_subcommand(
        "bot", "Play levels headless through the menus; one line per level, exit 1 on a failure");
    AddBotOptions(*bot_command, bot);
    cli.require_subcommand(0, 1);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help asked for is a success; every other argument error is a usage error.
        return cli.exit(e) == 0 ? 0 : kBadArguments;
    }

    if (automate_command->parsed()) {
        std::ios::sync_with_stdio(false);
        return RunAutomate(automate, std::cin, std::cout);
    }
    if (play_command->parsed()) {
        return stunt::desktop::RunPlay(play, [](stunt::platform::Engine& engine, const auto& o) {
            ServiceOptions services;
            services.data_directory = o.data_dir;
            services.settings_file = o.settings_file;
            InstallServices(engine, services);
        });
    }
    if (bot_command->parsed()) return RunBot(bot, std::cout, std::cerr);
    if (check_command->parsed()) {
        const auto problems = stunt::content::CheckContent(stunt::content::ContentDirectory());
        for (const auto& problem : problems)
            std::cout << problem << "\n";
        std::cout << (problems.empty() ? "content ok\n" : "content has problems\n");
        return problems.empty() ? 0 : 1;
    }
    return RunDemo(demo);
}
