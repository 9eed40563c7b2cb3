#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/scene/main_thread_queue.h"
#include "platform/services/log.h"
#include "platform/services/settings.h"
#include "platform/services/web_downloader.h"

namespace stunt::backends {

// Every transfer is abandoned, with a log line, once it has not finished by the deadline or
// has stayed below the lowest speed for low_speed_time: a server that trickles or stalls
// never holds a download open.
struct WebDownloadLimits {
    std::chrono::milliseconds deadline{60000};
    std::uint32_t low_speed_bytes_per_second = 1024;
    std::chrono::seconds low_speed_time{15};
};

// Downloads with libcurl on one worker thread that drives every transfer at once. Results reach
// the main thread through the queue. The destructor cancels what is still running (each such
// request completes with "cancelled", its temporary file removed) and joins the worker; the queue
// must outlive the downloader.
class CurlWebDownloader : public platform::WebDownloader {
  public:
    using Limits = WebDownloadLimits;
    // From the settings web.download.deadline_seconds, web.download.low_speed_bytes_per_second
    // and web.download.low_speed_seconds; a value out of range keeps its default, with a log line.
    static Limits ReadLimits(const platform::Settings& settings, platform::Log& log);

    CurlWebDownloader(platform::MainThreadQueue& queue, platform::Log& log, Limits limits = {});
    ~CurlWebDownloader() override;
    CurlWebDownloader(const CurlWebDownloader&) = delete;
    CurlWebDownloader& operator=(const CurlWebDownloader&) = delete;

    void Get(platform::WebRequest request, Done done) override;

    struct Transfer;  // one request in flight; defined with the worker

  private:
    void Run();
    void Finish(std::unique_ptr<Transfer> transfer, platform::WebResult result);

    platform::MainThreadQueue& queue_;
    platform::Log& log_;
    const Limits limits_;
    void* multi_ = nullptr;  // CURLM*, used by the worker only (wakeups excepted)

    std::mutex mutex_;
    std::deque<std::unique_ptr<Transfer>> pending_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace stunt::backends
