#include "platform/services/web_request_awaiter.h"

namespace stunt::platform {

void WebRequestAwaiter::await_suspend(Routine::Handle h) {
    state_ = std::make_shared<State>();
    downloader_.Get(std::move(request_), [state = state_](WebResult result) {
        state->result = std::move(result);
        state->done = true;
    });
    // Completions arrive through the main-thread queue before routines resume, so the routine
    // continues in the same frame as its result.
    WaitUntil{[state = state_] { return state->done; }}.await_suspend(h);
}

WebResult WebRequestAwaiter::await_resume() {
    return std::move(state_->result);
}

}  // namespace stunt::platform
