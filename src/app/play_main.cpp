// The window program: `stunt play` hands over to it, so that only a windowed run loads the
// window's libraries.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <iostream>
#include <string>

#include "app/app_services.h"
#include "app/command_line.h"
#include "app/log_file.h"
#include "app/play_script.h"
#include "content/game_identity.h"
#include "desktop/play_command.h"
#include "platform/scene/engine.h"

int main(int argc, char** argv) {
    using namespace stunt::app;
    CLI::App cli{std::string(stunt::content::GameName()) + " in a window", "stunt play"};
    stunt::desktop::PlayOptions play;
    bool verbose = false;
    AddServiceOptions(cli, play.data_dir, play.settings_file);
    stunt::desktop::AddPlayOptions(cli, play);
    AddVerboseFlag(cli, verbose);
    if (int status = ParseCommandLine(cli, argc, argv); status != kCommandLineParsed) return status;
    return stunt::desktop::RunPlay(
        play,
        [verbose](stunt::platform::Engine& engine, const stunt::desktop::PlayOptions& o) {
            SendLogToFile(engine.log(), o.data_dir,
                          verbose ? LogEcho::Everything : LogEcho::Errors);
            ServiceOptions services;
            services.data_directory = o.data_dir;
            services.settings_file = o.settings_file;
            if (o.seed >= 0) services.seed = static_cast<std::uint32_t>(o.seed);
            services.for_automation = !o.script.empty();
            InstallServices(engine, services);
        },
        [](stunt::desktop::PlaySession& session, const std::string& script) {
            return RunPlayScriptFile(session, script, std::cerr);
        });
}
