// The window program: `stunt play` hands over to it, so that only a windowed run loads the
// window's libraries.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "app/app_services.h"
#include "app/bot_command.h"
#include "app/command_line.h"
#include "app/log_file.h"
#include "app/play_script.h"
#include "content/content_paths.h"
#include "content/game_identity.h"
#include "desktop/play_command.h"
#include "platform/scene/engine.h"

namespace {

using namespace stunt::app;

int PlayMain(int argc, char** argv) {
    CLI::App cli{std::string(stunt::content::GameName()) + " in a window", "stunt play"};
    stunt::desktop::PlayOptions play;
    bool verbose = false;
    AddServiceOptions(cli, play.data_dir, play.settings_file);
    stunt::desktop::AddPlayOptions(cli, play);
    AddVerboseFlag(cli, verbose);
    if (int status = ParseCommandLine(cli, argc, argv); status != kCommandLineParsed) return status;
    // Without its content the game would open an empty window and call that a success.
    if (std::error_code error;
        !std::filesystem::is_directory(stunt::content::ContentDirectory(), error)) {
        std::cerr << "stunt play: no content folder at "
                  << stunt::content::ContentDirectory().string()
                  << " (reinstall the game, or set STUNT_CONTENT_DIR to its content folder)\n";
        return 1;
    }
    // A recorded run starts from the profile and the draws its recording started from: the
    // bot's are a fresh profile and seed 1, unless asked otherwise.
    std::optional<TemporaryProfile> fresh;
    if (!play.watch.empty()) {
        if (play.seed < 0) play.seed = 1;
        if (play.data_dir.empty()) {
            fresh.emplace();
            if (fresh->path().empty()) {
                std::cerr << "stunt play: cannot make a temporary profile folder\n";
                return 1;
            }
            play.data_dir = fresh->path().string();
        }
    }
    return stunt::desktop::RunPlay(
        play,
        [verbose](stunt::platform::Engine& engine, const stunt::desktop::PlayOptions& o) {
            SendLogToFile(engine.log(), o.data_dir,
                          verbose ? LogEcho::Everything : LogEcho::Errors);
            ServiceOptions services;
            services.data_directory = o.data_dir;
            services.settings_file = o.settings_file;
            if (o.seed >= 0) services.seed = static_cast<std::uint32_t>(o.seed);
            services.for_automation = !o.script.empty() || !o.watch.empty();
            InstallServices(engine, services);
        },
        [](stunt::desktop::PlaySession& session, const std::string& script) {
            return RunPlayScriptFile(session, script, std::cerr);
        });
}

}  // namespace

int main(int argc, char** argv) {
    return RunCatchingErrors(
        "stunt play", [&] { return PlayMain(argc, argv); }, std::cerr);
}
