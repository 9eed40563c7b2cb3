#include <CLI/CLI.hpp>

#include <iostream>

#include "app/automate_command.h"
#include "app/demo.h"

int main(int argc, char** argv) {
    using namespace stunt::app;
    CLI::App cli{"Stunt driver"};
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
    cli.require_subcommand(0, 1);
    CLI11_PARSE(cli, argc, argv);

    if (automate_command->parsed()) {
        std::ios::sync_with_stdio(false);
        return RunAutomate(automate, std::cin, std::cout);
    }
    return RunDemo(demo);
}
