#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace stunt::testing {

// A virtual X server (Xvfb) of the test's own, on a display number the server picks itself, so
// that tests side by side never meet; stopped with the object. The window program runs on it
// as an ordinary client, and its exit status is its own.
class VirtualDisplay {
  public:
    // Starts `xvfb` with one screen of `screen` ("1280x720x24") at `dots_per_inch` (0: the
    // server's own); nothing and a reason when the server did not come up within a few seconds.
    static std::unique_ptr<VirtualDisplay> Start(const std::filesystem::path& xvfb,
                                                 const std::string& screen, std::string& error,
                                                 int dots_per_inch = 0);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // The value for DISPLAY, such as ":3".
    const std::string& name() const { return name_; }

  private:
    VirtualDisplay(pid_t pid, std::string name) : pid_(pid), name_(std::move(name)) {}

    pid_t pid_;
    std::string name_;
};

}  // namespace stunt::testing
