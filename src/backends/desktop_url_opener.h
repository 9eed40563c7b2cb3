#pragma once

#include <string>

#include "platform/services/log.h"
#include "platform/services/url_opener.h"

namespace stunt::backends {

// Opens addresses with the desktop's opener (xdg-open by default), started with an argument
// vector: the address is one argument, never seen by a shell. Only http and https addresses
// are handed over.
class DesktopUrlOpener : public platform::UrlOpener {
  public:
    explicit DesktopUrlOpener(platform::Log& log, std::string program = "xdg-open");
    bool Open(std::string_view url) override;

    static bool IsAllowed(std::string_view url);

  private:
    platform::Log& log_;
    std::string program_;
};

}  // namespace stunt::backends
