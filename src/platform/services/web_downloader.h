#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace stunt::platform {

// One GET whose body goes to a file. The limits are on by default: a download from the network
// is untrusted input. The downloader adds its own for time (an overall deadline, a lowest speed).
struct WebRequest {
    std::string url;  // http:// or https:// only
    std::filesystem::path destination;
    std::chrono::milliseconds connect_timeout{15000};
    std::uint64_t max_bytes = std::uint64_t{32} * 1024 * 1024;
};

struct WebResult {
    bool ok = false;
    long http_status = 0;  // 0 when no response arrived
    std::string error;     // empty on success; "HTTP 404", a network error, "cancelled", ...
    std::uint64_t bytes_received = 0;
};

// Web downloads. The body is written under a temporary name and renamed to the destination only
// when the whole transfer succeeded, so the destination holds either its previous content or the
// complete new body. HTTP error statuses are failures.
class WebDownloader {
  public:
    using Done = std::function<void(WebResult)>;

    virtual ~WebDownloader() = default;

    // Returns at once. done runs exactly once, on the main thread, on a later frame; a transfer
    // still running when the downloader is destroyed completes with the error "cancelled".
    virtual void Get(WebRequest request, Done done) = 0;
};

}  // namespace stunt::platform
