// The browser's way to the web: downloads through fetch, addresses opened in a new tab.
#include <emscripten.h>

#include "app/app_services.h"
#include "backends/desktop_url_opener.h"
#include "fetch_web_downloader.h"
#include "platform/scene/engine.h"

extern "C" void stunt_web_open_url(const char* url);  // web_library.js

namespace stunt::web {
namespace {

// The same addresses as the desktop opens (http and https, no control characters), in a tab of
// their own that cannot reach back into the game's page.
class TabUrlOpener : public platform::UrlOpener {
  public:
    explicit TabUrlOpener(platform::Log& log) : log_(log) {}
    bool Open(std::string_view url) override {
        if (!backends::DesktopUrlOpener::IsAllowed(url)) {
            log_.Error("Refused to open an address that is not http or https");
            return false;
        }
        stunt_web_open_url(std::string(url).c_str());
        return true;
    }

  private:
    platform::Log& log_;
};

}  // namespace
}  // namespace stunt::web

namespace stunt::app {

std::unique_ptr<platform::WebDownloader> MakeWebDownloader(platform::Engine& engine) {
    platform::Log& log = engine.log();
    return std::make_unique<web::FetchWebDownloader>(
        engine.mainThread(), log, backends::WebDownloadLimits::Read(engine.settings(), log));
}

std::unique_ptr<platform::UrlOpener> MakeUrlOpener(platform::Engine& engine) {
    return std::make_unique<web::TabUrlOpener>(engine.log());
}

}  // namespace stunt::app
