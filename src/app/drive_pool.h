#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace stunt::app {

// Runs programs side by side, at most `jobs` at once, each in its own fresh folder under a
// temporary root (its standard output and error go to files there). The program's answer is
// read when it ends; what a finished run asks to run next joins the queue.
class ProcessPool {
  public:
    struct Job {
        std::vector<std::string> args;  // without the program; "{dir}" is the job's folder
        std::function<void(int status, const std::string& out, const std::string& err)> done;
    };

    ProcessPool(std::filesystem::path program, int jobs);
    ~ProcessPool();
    ProcessPool(const ProcessPool&) = delete;
    ProcessPool& operator=(const ProcessPool&) = delete;

    bool ok() const { return !root_.empty(); }
    void Add(Job job) { queue_.push_back(std::move(job)); }
    // Until the queue is empty and every program has ended; `done` may Add.
    void Run();

  private:
    struct Running;
    bool Start(Job job);
    void Reap();

    std::filesystem::path program_;
    int jobs_;
    std::filesystem::path root_;
    std::deque<Job> queue_;
    std::vector<Running> running_;
    long started_ = 0;
};

}  // namespace stunt::app
