/*
 * Holds a conversation with a running program over two pipes, one line out and one line back. The
 * constructor starts the child, Ask writes a request and parses the answer that ReadLine collects,
 * and Finish closes the input, waits for the exit and returns the status. Calls must alternate in
 * that way, since answers are matched to requests only by their order.
 */
#include "support/program_session.h"
#include "support/program_run.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

namespace stunt::testing {

ProgramSession::ProgramSession(const std::filesystem::path& program,
                               const std::vector<std::string>& args, const ScratchDir& dir) {
    int in[2];
    int out[2];
    if (pipe(in) != 0) return;
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, in[0], 0);
    posix_spawn_file_actions_adddup2(&files, out[1], 1);
    // Runs after the two duplications, so the child keeps only its standard streams. If it held a
    // copy of the write end of its own input, it would not see the end of that input when Finish
    // closes it.
    for (int fd : {in[0], in[1], out[0], out[1]})
        posix_spawn_file_actions_addclose(&files, fd);
    pid_ = SpawnProgram(program, args, files, dir);
    posix_spawn_file_actions_destroy(&files);
    // The parent gives up the child's ends as well; otherwise a read would not report the end of
    // the output after the child exits.
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
    // A program that died must not kill the test with a broken pipe.
    std::signal(SIGPIPE, SIG_IGN);
}

ProgramSession::~ProgramSession() {
    Finish();
}

nlohmann::json ProgramSession::Ask(const std::string& line) {
    const std::string text = line + "\n";
    // A partial write counts as a failure, and the caller gets a discarded value just as it does
    // for an answer that is not JSON.
    if (to_ < 0 || write(to_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        return nlohmann::json::value_t::discarded;
    return nlohmann::json::parse(ReadLine(), nullptr, false);
}

// The 60 seconds cover the whole line, not each read. Bytes after the newline stay buffered: if
// "a\nb" arrives, "a" is returned and "b" begins the next line. A timeout or a closed pipe gives
// an empty string.
std::string ProgramSession::ReadLine() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (buffered_.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{from_, POLLIN, 0};
        if (from_ < 0 || left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0)
            return {};
        char chunk[4096];
        const ssize_t got = read(from_, chunk, sizeof chunk);
        if (got <= 0) return {};
        buffered_.append(chunk, static_cast<std::size_t>(got));
    }
    const std::size_t end = buffered_.find('\n');
    std::string line = buffered_.substr(0, end);
    buffered_.erase(0, end + 1);
    return line;
}

// Closing the input comes first, because a program that reads until its input ends would otherwise
// keep the wait from returning. The output pipe stays open until the child is gone, so its last
// writes still have a reader. Each handle is reset after use, so the destructor can call this
// again; that second call returns -1.
int ProgramSession::Finish() {
    if (to_ >= 0) close(to_);
    to_ = -1;
    int status = -1;
    if (pid_ > 0) {
        int raw = 0;
        if (waitpid(pid_, &raw, 0) == pid_ && WIFEXITED(raw)) status = WEXITSTATUS(raw);
        pid_ = -1;
    }
    if (from_ >= 0) close(from_);
    from_ = -1;
    return status;
}

}  // namespace stunt::testing
