#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "backends/web_download_limits.h"
#include "platform/scene/main_thread_queue.h"
#include "platform/services/log.h"
#include "platform/services/settings.h"
#include "platform/services/web_downloader.h"

namespace stunt::backends {

// Downloads with libcurl on one worker thread that drives every transfer at once. Results reach
// the main thread through the queue. libcurl is loaded by the worker, which starts with the first
// request: a run without downloads never loads it. The destructor cancels what is still running
// (each such request completes with "cancelled", its temporary file removed) and joins the worker;
// the queue must outlive the downloader.
class CurlWebDownloader : public platform::WebDownloader {
  public:
    using Limits = WebDownloadLimits;
    static Limits ReadLimits(const platform::Settings& settings, platform::Log& log) {
        return Limits::Read(settings, log);
    }

    CurlWebDownloader(platform::MainThreadQueue& queue, platform::Log& log, Limits limits = {});
    ~CurlWebDownloader() override;
    CurlWebDownloader(const CurlWebDownloader&) = delete;
    CurlWebDownloader& operator=(const CurlWebDownloader&) = delete;

    void Get(platform::WebRequest request, Done done) override;

    struct Transfer;  // one request in flight; defined with the worker

  private:
    void Run();
    void StartWorker();  // the lock is held
    void* StartCurl();
    void Finish(std::unique_ptr<Transfer> transfer, platform::WebResult result);

    platform::MainThreadQueue& queue_;
    platform::Log& log_;
    const Limits limits_;
    void* multi_ =
        nullptr;  // CURLM*, used by the worker only (wakeups excepted); set under the lock
    bool unavailable_ = false;  // libcurl or a thread could not be had: requests fail at once

    std::mutex mutex_;
    std::deque<std::unique_ptr<Transfer>> pending_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace stunt::backends
