#pragma once

#include <memory>

#include "platform/scene/routine.h"
#include "platform/services/web_downloader.h"

namespace stunt::platform {

// Lets a routine wait for a web download:
//   WebResult result = co_await WebRequestAwaiter(downloader, std::move(request));
// The request starts when the routine reaches the co_await; the routine resumes on the frame the
// result arrives. A routine stopped meanwhile simply never resumes: the completion only fills
// state that the awaiter shares with it.
class WebRequestAwaiter {
  public:
    WebRequestAwaiter(WebDownloader& downloader, WebRequest request)
        : downloader_(downloader), request_(std::move(request)) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    WebResult await_resume();

  private:
    struct State {
        bool done = false;
        WebResult result;
    };

    WebDownloader& downloader_;
    WebRequest request_;
    std::shared_ptr<State> state_;
};

}  // namespace stunt::platform
