// The desktop program's way to the web: libcurl downloads, the desktop's own address opener.
#include "app/app_services.h"
#include "backends/curl_web_downloader.h"
#include "backends/desktop_url_opener.h"
#include "platform/scene/engine.h"

namespace stunt::app {

std::unique_ptr<platform::WebDownloader> MakeWebDownloader(platform::Engine& engine) {
    platform::Log& log = engine.log();
    return std::make_unique<backends::CurlWebDownloader>(
        engine.mainThread(), log, backends::CurlWebDownloader::ReadLimits(engine.settings(), log));
}

std::unique_ptr<platform::UrlOpener> MakeUrlOpener(platform::Engine& engine) {
    return std::make_unique<backends::DesktopUrlOpener>(engine.log());
}

}  // namespace stunt::app
