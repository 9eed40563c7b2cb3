#include "backends/desktop_url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <csignal>
#include <vector>

// glibc declares it when _GNU_SOURCE is on (g++ always sets it); the browser build's C library
// declares it in no header.
extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace stunt::backends {

DesktopUrlOpener::DesktopUrlOpener(platform::Log& log, std::string program)
    : log_(log), program_(std::move(program)) {}

bool DesktopUrlOpener::IsAllowed(std::string_view url) {
    auto starts_with_ci = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        }
        return true;
    };
    if (!starts_with_ci("https://") && !starts_with_ci("http://")) return false;
    if (url.size() > 4096) return false;
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool DesktopUrlOpener::Open(std::string_view url) {
    if (!IsAllowed(url)) {
        log_.Error("Refused to open an address that is not http or https");
        return false;
    }
    std::string address(url);
    std::vector<char*> argv{program_.data(), address.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        log_.Error("Could not start " + program_ + " to open an address");
        return false;
    }
    // The opener returns quickly; reap it so no zombie stays behind.
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace stunt::backends
