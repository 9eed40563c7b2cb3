#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "backends/web_download_limits.h"
#include "platform/scene/main_thread_queue.h"
#include "platform/services/file_system.h"
#include "platform/services/log.h"
#include "platform/services/web_downloader.h"

namespace stunt::web {

// Downloads through the browser's fetch, with the desktop's checks: http and https only, never
// from https to plain http by a redirect, the size cap on the bytes that really arrive, the
// connect time, the deadline and the lowest speed (the settings' web.download.*). The body
// goes to a temporary file renamed over the destination when complete; results reach the game
// through the main-thread queue on a later frame. The destructor cancels what is still running.
class FetchWebDownloader : public platform::WebDownloader {
  public:
    FetchWebDownloader(platform::MainThreadQueue& queue, platform::Log& log,
                       backends::WebDownloadLimits limits);
    ~FetchWebDownloader() override;
    FetchWebDownloader(const FetchWebDownloader&) = delete;
    FetchWebDownloader& operator=(const FetchWebDownloader&) = delete;

    void Get(platform::WebRequest request, Done done) override;

    // From the page's fetch: a piece of the body (false stops the transfer), and the end.
    bool Received(int id, const void* data, std::size_t size);
    void Ended(int id, long http_status, const char* error);

  private:
    struct Transfer {
        platform::WebRequest request;
        Done done;
        std::unique_ptr<platform::AtomicFile> file;
        std::uint64_t received = 0;
        std::string write_error;
        bool too_large = false;
    };
    void Finish(Transfer transfer, platform::WebResult result);

    platform::MainThreadQueue& queue_;
    platform::Log& log_;
    const backends::WebDownloadLimits limits_;
    std::map<int, Transfer> running_;
    int next_id_ = 1;
};

}  // namespace stunt::web
