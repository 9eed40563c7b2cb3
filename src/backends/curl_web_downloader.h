#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/log.h"
#include "platform/main_thread_queue.h"
#include "platform/web_downloader.h"

namespace stunt::backends {

// Downloads with libcurl on one worker thread that drives every transfer at once. Results reach
// the main thread through the queue. The destructor cancels what is still running (each such
// request completes with "cancelled", its temporary file removed) and joins the worker; the queue
// must outlive the downloader.
class CurlWebDownloader : public platform::WebDownloader {
  public:
    CurlWebDownloader(platform::MainThreadQueue& queue, platform::Log& log);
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
    void* multi_ = nullptr;  // CURLM*, used by the worker only (wakeups excepted)

    std::mutex mutex_;
    std::deque<std::unique_ptr<Transfer>> pending_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace stunt::backends
