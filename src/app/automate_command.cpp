/*
 * Runs the game from a script of commands: it creates an engine, sends its log to a file, installs
 * the services, loads the first scene and hands the streams to the automation loop. When the loop
 * ends, preferences are flushed before the engine goes.
 */
#include "app/automate_command.h"

#include <CLI/CLI.hpp>

#include <istream>
#include <ostream>

#include "app/app_services.h"
#include "app/automation.h"
#include "app/log_file.h"
#include "content/build_list.h"
#include "platform/scene/engine.h"

namespace stunt::app {

void AddAutomateOptions(CLI::App& cli, AutomateOptions& options) {
    AddServiceOptions(cli, options.data_dir, options.settings_file);
    // The range keeps a given seed within 32 bits and refuses negative numbers, which leaves the
    // default of -1 to mean that no seed was given.
    cli.add_option("--seed", options.seed, "Seed of the ad network's fill draws")
        ->check(CLI::Range(std::int64_t{0}, std::int64_t{UINT32_MAX}));
    cli.add_flag("--echo-log", options.echo_log, "Echo log lines on standard error");
}

int RunAutomate(const AutomateOptions& options, std::istream& in, std::ostream& out) {
    platform::Engine engine;
    platform::Engine::SetCurrent(&engine);
    // Standard output carries the protocol alone; the log is read with the "log" command, and
    // kept in the data folder's log file, errors shown on standard error.
    SendLogToFile(engine.log(), options.data_dir,
                  options.echo_log ? LogEcho::Everything : LogEcho::Errors);

    ServiceOptions services;
    services.data_directory = options.data_dir;
    services.settings_file = options.settings_file;
    if (options.seed >= 0) services.seed = static_cast<std::uint32_t>(options.seed);
    services.for_automation = true;
    InstallServices(engine, services);

    engine.SetBuildList(content::GameBuildList());
    engine.LoadSceneImmediately(0);
    {
        Automation automation(engine);
        RunAutomationLoop(automation, in, out);
    }
    engine.preferences().Flush();
    // Cleared while the local engine still exists, so that the current pointer is not left
    // dangling after the return.
    platform::Engine::SetCurrent(nullptr);
    return 0;
}

}  // namespace stunt::app
