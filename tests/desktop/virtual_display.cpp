#include "virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

namespace stunt::testing {

namespace {

constexpr int kStartMilliseconds = 20000;  // a loaded machine starts a server slowly

// Waits up to `milliseconds` for the child to end; true when it has (and is reaped).
bool Reaped(pid_t pid, int milliseconds) {
    for (int waited = 0; waited <= milliseconds; waited += 10) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    if (!Reaped(pid, 5000)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// The display number the server writes on `fd` once it takes connections ("3\n"); empty when
// the pipe closes first or the time runs out.
std::string ReadDisplayNumber(int fd) {
    std::string number;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMilliseconds);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        char c = 0;
        if (read(fd, &c, 1) != 1) return {};
        if (c == '\n') return number;
        number += c;
    }
    return {};
}

}  // namespace

std::unique_ptr<VirtualDisplay> VirtualDisplay::Start(const std::filesystem::path& xvfb,
                                                      const std::string& screen, std::string& error,
                                                      int dots_per_inch) {
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
        error = "no pipe for the display number";
        return nullptr;
    }
    const int write_fd = pipe_fds[1];
    std::vector<std::string> words = {xvfb.string(), "-displayfd", std::to_string(write_fd),
                                      "-screen",     "0",          screen,
                                      "-nolisten",   "tcp",        "-noreset"};
    if (dots_per_inch > 0) {
        words.emplace_back("-dpi");
        words.push_back(std::to_string(dots_per_inch));
    }
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // The server ends with the test even when the test dies without its destructors.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
        const int null_fd = open("/dev/null", O_RDWR);
        dup2(null_fd, 0);
        dup2(null_fd, 1);
        fcntl(write_fd, F_SETFD, 0);  // the one descriptor the server keeps
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(write_fd);
    if (pid < 0) {
        close(pipe_fds[0]);
        error = "could not start " + xvfb.string();
        return nullptr;
    }
    const std::string number = ReadDisplayNumber(pipe_fds[0]);
    close(pipe_fds[0]);
    if (number.empty()) {
        Stop(pid);
        error = xvfb.string() + " did not take connections (its messages are above)";
        return nullptr;
    }
    return std::unique_ptr<VirtualDisplay>(new VirtualDisplay(pid, ":" + number));
}

VirtualDisplay::~VirtualDisplay() {
    Stop(pid_);
}

}  // namespace stunt::testing
