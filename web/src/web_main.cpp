// The game in a browser page: the desktop program's services, scenes and front end in a canvas,
// one game frame per animation frame of the browser. The page (index.html) starts it once the
// saved games are read from the browser's storage; a page opened for automation runs the
// game's frames only through the automation commands it is sent, and draws between them.
#include <SDL.h>
#include <emscripten.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <system_error>

#include "app/app_services.h"
#include "app/automation.h"
#include "content/build_list.h"
#include "desktop/input_layer.h"
#include "desktop/play_session.h"
#include "pad_triggers.h"
#include "platform/scene/engine.h"
#include "saved_files.h"
#include "tilt_layer.h"

extern "C" void stunt_web_mount_storage();  // web_library.js
extern "C" void stunt_web_sync();
extern "C" void stunt_web_failed(const char* why);

namespace stunt::web {
namespace {

constexpr const char* kDataFolder = "/data";
constexpr const char* kSettingsFile = "/settings.json";  // the page puts its server's there
constexpr double kNeverDraw = std::numeric_limits<double>::infinity();

struct PageOptions {
    bool automation = false;
    std::int64_t seed = -1;  // below 0: the game's own draws
    int width = 1280;
    int height = 720;
};

PageOptions ReadPageOptions() {
    PageOptions options;
    options.automation = EM_ASM_INT({ return Module.stuntOptions.automation ? 1 : 0; }) != 0;
    options.seed = EM_ASM_INT({
        const seed = Module.stuntOptions.seed;
        return Number.isInteger(seed) && seed >= 0 && seed <= 0x7fffffff ? seed : -1;
    });
    options.width = EM_ASM_INT({ return Math.max(320, window.innerWidth | 0); });
    options.height = EM_ASM_INT({ return Math.max(180, window.innerHeight | 0); });
    return options;
}

// Everything of one page's game; it lives as long as the page.
struct WebGame {
    platform::Engine engine;
    std::unique_ptr<desktop::PlaySession> session;
    std::unique_ptr<app::Automation> automation;
    bool automated = false;  // frames run only through the automation's commands
    std::unique_ptr<SavedFiles> saved;
    std::string answer;  // the last automation answer, read by the page
};

WebGame* game = nullptr;

void PageFrame() {
    if (game->automated) {
        game->session->Redraw();
    } else {
        // A key nothing in the game takes (Escape on a screen without a way back) closes the
        // desktop's window; a page stays: only the game's own quit ends it.
        game->session->Frame();
        if (game->engine.quitRequested()) {
            game->engine.preferences().Flush();
            emscripten_cancel_main_loop();
        }
    }
    if (game->saved->Changed()) stunt_web_sync();
}

}  // namespace
}  // namespace stunt::web

using stunt::web::game;

extern "C" EMSCRIPTEN_KEEPALIVE void stunt_web_start(int persistent) {
    using namespace stunt;
    const web::PageOptions options = web::ReadPageOptions();
    game = new web::WebGame;  // the page's whole life: never freed
    platform::Engine& engine = game->engine;
    platform::Engine::SetCurrent(&engine);
    if (!persistent) engine.log().Error("Saved games: the browser keeps none; playing without");
    app::ServiceOptions services;
    services.data_directory = web::kDataFolder;
    std::error_code ignored;
    if (std::filesystem::is_regular_file(web::kSettingsFile, ignored))
        services.settings_file = web::kSettingsFile;
    if (options.seed >= 0) services.seed = static_cast<std::uint32_t>(options.seed);
    services.for_automation = options.automation;
    app::InstallServices(engine, services);
    engine.SetBuildList(content::GameBuildList());

    desktop::PlaySessionOptions session_options;
    session_options.window.width = options.width;
    session_options.window.height = options.height;
    // A script's frames run the front end's layers as a window's script does (the text face,
    // the on-screen controls), but draw nothing: the page draws between the commands.
    if (options.automation) session_options.drawFromSeconds = web::kNeverDraw;
    // A phone's screen has two or three pixels a point. The widgets are laid out in pixels but
    // drawn through Dear ImGui in points, which would show a magnified corner of the picture:
    // the page draws one pixel a point, as a desktop browser at 100%.
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "1");
    std::string error;
    game->session = desktop::PlaySession::Open(engine, session_options, error);
    if (!game->session) {
        engine.log().Error("The game cannot draw in this browser: " + error);
        stunt_web_failed(error.c_str());
        return;
    }
    game->session->AddStandardLayers();
    if (auto* input = game->session->FindLayer<desktop::InputLayer>())
        input->ReadTriggersWith(&web::ReadPadTriggers);
    game->session->AddLayer(std::make_unique<web::TiltLayer>());
    game->automation = std::make_unique<app::Automation>(engine);
    if (options.automation) {
        game->automation->SetFrameRunner([](float seconds) {
            game->session->SetFixedFrameSeconds(seconds);
            game->session->Frame();
        });
    }
    game->automated = options.automation;
    engine.LoadSceneImmediately(0);
    game->saved = std::make_unique<web::SavedFiles>(web::kDataFolder);
    emscripten_set_main_loop(&web::PageFrame, 0, 0);
    EM_ASM({
        if (Module.onStarted) Module.onStarted();
    });
}

// One automation command (docs/automation.md) and its answer, one line of JSON. The frames a
// command runs come on top of the page's own unless the page was opened for automation.
extern "C" EMSCRIPTEN_KEEPALIVE const char* stunt_web_automation(const char* line) {
    if (!game || !game->automation) {
        static const std::string refused = R"({"ok":false,"error":"the game has not started"})";
        return refused.c_str();
    }
    game->answer = game->automation->Execute(line);
    if (game->saved->Changed()) stunt_web_sync();
    return game->answer.c_str();
}

int main() {
    stunt_web_mount_storage();  // starts the game when the saved games are read
    return 0;
}
