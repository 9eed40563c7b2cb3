/*
 * Runs child programs side by side and hands each one's exit code and captured output to its job's
 * callback. Run fills the free slots through Start, which gives a job its own folder and spawns
 * the program there, then blocks in Reap until a child ends. Reap calls the callback, and whatever
 * that adds to the queue is picked up on the next round. The queue and the list of running
 * children are used without a lock, so one thread must own the pool.
 */
#include "app/drive_pool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>  // environ (under _GNU_SOURCE, which g++ and clang++ set)

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace stunt::app {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

struct ProcessPool::Running {
    pid_t pid;
    fs::path dir;
    Job job;
};

ProcessPool::ProcessPool(fs::path program, int jobs)
    : program_(std::move(program)), jobs_(std::max(jobs, 1)) {
    std::string pattern = (fs::temp_directory_path() / "stunt-drive-XXXXXX").string();
    // mkdtemp writes the real name over the X's in place; on failure root_ stays empty, which ok()
    // reports.
    if (mkdtemp(pattern.data())) root_ = pattern;
}

ProcessPool::~ProcessPool() {
    // Nothing is left running behind the pool, nor its folders.
    for (Running& r : running_) {
        kill(r.pid, SIGKILL);
        waitpid(r.pid, nullptr, 0);
    }
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
}

bool ProcessPool::Start(Job job) {
    // The counter moves on even when the start fails, so no two jobs share a folder name.
    const fs::path dir = root_ / std::to_string(started_++);
    std::error_code error;
    fs::create_directory(dir, error);
    if (error) return false;
    std::vector<std::string> args{program_.string()};
    for (std::string arg : job.args) {
        // Only the first "{dir}" in an argument is replaced; 5 is its length.
        if (const auto at = arg.find("{dir}"); at != std::string::npos)
            arg.replace(at, 5, dir.string());
        args.push_back(std::move(arg));
    }
    std::vector<char*> argv;
    // argv points into the strings of args, so args must be complete and unchanged from here until
    // the spawn.
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string out = (dir / "out").string(), err = (dir / "err").string();
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int status = posix_spawn(&pid, program_.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (status != 0) return false;
    running_.push_back({pid, dir, std::move(job)});
    return true;
}

void ProcessPool::Reap() {
    int status = 0;
    // Waits for any child of this process, so one that the pool did not start is collected here
    // too and its status dropped.
    pid_t pid = waitpid(-1, &status, 0);
    if (pid < 0 && errno == EINTR) return;
    auto it = std::find_if(running_.begin(), running_.end(),
                           [pid](const Running& r) { return r.pid == pid; });
    if (it == running_.end()) {
        if (pid < 0) running_.clear();  // no children left: nothing to wait for
        return;
    }
    Running ended = std::move(*it);
    running_.erase(it);
    // A child ended by a signal reports 128 plus its number, as shells do: SIGKILL (9) gives 137.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    const std::string out = ReadAll(ended.dir / "out"), err = ReadAll(ended.dir / "err");
    std::error_code ignored;
    fs::remove_all(ended.dir, ignored);
    if (ended.job.done) ended.job.done(code, out, err);
}

void ProcessPool::Run() {
    while (!queue_.empty() || !running_.empty()) {
        while (!queue_.empty() && static_cast<int>(running_.size()) < jobs_) {
            Job job = std::move(queue_.front());
            queue_.pop_front();
            // Copied first, because the job is moved into Start and the callback is still needed
            // if that fails.
            auto done = job.done;
            if (!Start(std::move(job)) && done) done(-1, "", "the program could not be started");
        }
        if (!running_.empty()) Reap();
    }
}

}  // namespace stunt::app
