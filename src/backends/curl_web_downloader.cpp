#include "backends/curl_web_downloader.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>

#include <fmt/format.h>

#include "backends/shared_library.h"
#include "platform/services/file_system.h"

namespace stunt::backends {
namespace {

// libcurl, opened by the first download: a run that downloads nothing never maps it, nor the
// forty-odd libraries behind it, whose relocation was most of a headless command's start.
struct CurlLibrary {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
};

// An error text, empty when every function was found and libcurl started.
std::string BindCurlLibrary(void* library, CurlLibrary& lib) {
    bool found = true;
    auto bind = [&](auto& slot, const char* name) {
        found = SharedLibrary::Bind(library, slot, name) && found;
    };
    bind(lib.global_init, "curl_global_init");
    bind(lib.easy_init, "curl_easy_init");
    bind(lib.easy_cleanup, "curl_easy_cleanup");
    bind(lib.easy_setopt, "curl_easy_setopt");
    bind(lib.easy_getinfo, "curl_easy_getinfo");
    bind(lib.easy_strerror, "curl_easy_strerror");
    bind(lib.multi_init, "curl_multi_init");
    bind(lib.multi_cleanup, "curl_multi_cleanup");
    bind(lib.multi_add_handle, "curl_multi_add_handle");
    bind(lib.multi_remove_handle, "curl_multi_remove_handle");
    bind(lib.multi_perform, "curl_multi_perform");
    bind(lib.multi_poll, "curl_multi_poll");
    bind(lib.multi_wakeup, "curl_multi_wakeup");
    bind(lib.multi_info_read, "curl_multi_info_read");
    if (!found) return "libcurl.so.4 is too old (a function is missing)";
    // Process-wide set-up, once, before any transfer; never undone while the process runs.
    if (lib.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return "libcurl did not start";
    return "";
}

LazyLibrary<CurlLibrary> g_curl("libcurl.so.4", &BindCurlLibrary);

// Only reached once g_curl.Load succeeded: every handle comes from it.
const CurlLibrary& Curl() {
    return *g_curl;
}

}  // namespace

struct CurlWebDownloader::Transfer {
    platform::WebRequest request;
    Done done;
    CURL* easy = nullptr;
    std::optional<platform::AtomicFile> file;
    std::uint64_t received = 0;
    bool too_large = false;
    bool write_failed = false;
    char error_buffer[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    Transfer(const Transfer&) = delete;  // owns the easy handle
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (easy) Curl().easy_cleanup(easy);
    }
};

namespace {

using Transfer = CurlWebDownloader::Transfer;

CURLM* Multi(void* handle) {
    return static_cast<CURLM*>(handle);
}

long HttpStatus(CURL* easy) {
    long status = 0;
    Curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

// The size cap is enforced here, on the bytes that really arrive: Content-Length can be absent
// (chunked) or wrong.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // An error page is not the file asked for: stop reading it at once.
    const long status = HttpStatus(transfer->easy);
    if (status < 200 || status >= 300) return 0;
    if (bytes > transfer->request.max_bytes - transfer->received) {
        transfer->too_large = true;
        return 0;
    }
    if (!transfer->file->Write(data, bytes)) {
        transfer->write_failed = true;
        return 0;
    }
    transfer->received += bytes;
    return bytes;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

// Returns an error text, or empty when the handle is ready.
std::string Configure(Transfer& t, const CurlWebDownloader::Limits& limits) {
    CURL* e = t.easy;
    const auto& r = t.request;
    bool ok = true;
    auto set = [&](CURLoption option, auto value) {
        ok = ok && Curl().easy_setopt(e, option, value) == CURLE_OK;
    };
    set(CURLOPT_URL, r.url.c_str());
    // No file://, ftp:// or other schemes, neither asked for nor reached by a redirect; an
    // https download is never redirected to plain http.
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, StartsWith(r.url, "https:") ? "https" : "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, 5L);
    set(CURLOPT_NOSIGNAL, 1L);  // signals and worker threads do not mix
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.connect_timeout.count()));
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(limits.deadline.count()));
    set(CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(limits.low_speed_bytes_per_second));
    set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.low_speed_time.count()));
    // Fails early when Content-Length is already too big; WriteBody covers the rest.
    const auto max_off = static_cast<std::uint64_t>(std::numeric_limits<curl_off_t>::max());
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(std::min(r.max_bytes, max_off)));
    set(CURLOPT_WRITEFUNCTION, &WriteBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&t));
    set(CURLOPT_ERRORBUFFER, t.error_buffer);
    set(CURLOPT_PRIVATE, static_cast<void*>(&t));
    set(CURLOPT_USERAGENT, "stunt/1");
    return ok ? std::string() : std::string("cannot configure the transfer");
}

std::string Seconds(std::chrono::milliseconds time) {
    return fmt::format("{:g} s", static_cast<double>(time.count()) / 1000.0);
}

// Which of the time limits ended a transfer that timed out. libcurl gives both the same code;
// its message tells the speed check apart (the clock does not: its timers fire a little early).
std::string TimedOut(const Transfer& t, const CurlWebDownloader::Limits& limits) {
    if (std::string_view(t.error_buffer).starts_with("Operation too slow")) {
        return fmt::format("slower than {} bytes per second for {}",
                           limits.low_speed_bytes_per_second, Seconds(limits.low_speed_time));
    }
    return "not complete within " + Seconds(limits.deadline);
}

platform::WebResult Outcome(const Transfer& t, CURLcode code,
                            const CurlWebDownloader::Limits& limits) {
    platform::WebResult result;
    result.http_status = HttpStatus(t.easy);
    result.bytes_received = t.received;
    // An error status wins over what the transfer reports; below 400 the transfer's own failures
    // come first, and a status that is not 2xx is reported only when nothing else went wrong.
    if (result.http_status >= 400) {  // NOLINT(bugprone-branch-clone): the same text, see above
        result.error = fmt::format("HTTP {}", result.http_status);
    } else if (t.too_large || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = fmt::format("the response is larger than {} bytes", t.request.max_bytes);
    } else if (t.write_failed) {
        result.error = t.file->error();
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        result.error = TimedOut(t, limits);
    } else if (code != CURLE_OK) {
        result.error = t.error_buffer[0] ? t.error_buffer : Curl().easy_strerror(code);
    } else if (result.http_status < 200 || result.http_status >= 300) {
        // A redirect that was not followed, or no status at all: not the file asked for.
        result.error = fmt::format("HTTP {}", result.http_status);
    } else {
        result.ok = true;
    }
    return result;
}

}  // namespace

// Nothing of libcurl yet: the worker loads it when the first request comes.
CurlWebDownloader::CurlWebDownloader(platform::MainThreadQueue& queue, platform::Log& log,
                                     Limits limits)
    : queue_(queue), log_(log), limits_(limits) {}

CurlWebDownloader::~CurlWebDownloader() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        if (multi_) Curl().multi_wakeup(Multi(multi_));
    }
    if (worker_.joinable()) worker_.join();
    // Requests the worker never saw (or all of them, without a worker).
    for (auto& transfer : pending_) {
        platform::WebResult result;
        result.error = "cancelled";
        Finish(std::move(transfer), std::move(result));
    }
    pending_.clear();
    if (multi_) Curl().multi_cleanup(Multi(multi_));
}

void CurlWebDownloader::Get(platform::WebRequest request, Done done) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->done = std::move(done);
    {
        std::lock_guard lock(mutex_);
        if (!unavailable_) {
            pending_.push_back(std::move(transfer));
            if (multi_) {
                Curl().multi_wakeup(Multi(multi_));
            } else if (!worker_.joinable()) {
                StartWorker();
            }
            if (!unavailable_) return;
            transfer = std::move(pending_.back());
            pending_.pop_back();
        }
    }
    platform::WebResult result;
    result.error = "web downloads are unavailable";
    Finish(std::move(transfer), std::move(result));
}

void CurlWebDownloader::StartWorker() {
    try {
        worker_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        unavailable_ = true;
        log_.Error("web downloads are unavailable: no thread for them");
    }
}

// On the worker: libcurl and its transfer set, or every request waiting fails.
void* CurlWebDownloader::StartCurl() {
    std::string why;
    void* multi = g_curl.Load(why) ? Curl().multi_init() : nullptr;
    std::deque<std::unique_ptr<Transfer>> waiting;
    {
        std::lock_guard lock(mutex_);
        multi_ = multi;
        if (multi) return multi;
        unavailable_ = true;
        waiting.swap(pending_);
    }
    log_.Error("web downloads are unavailable: " + (why.empty() ? "libcurl did not start" : why));
    for (auto& transfer : waiting) {
        platform::WebResult result;
        result.error = "web downloads are unavailable";
        Finish(std::move(transfer), std::move(result));
    }
    return nullptr;
}

void CurlWebDownloader::Finish(std::unique_ptr<Transfer> transfer, platform::WebResult result) {
    if (transfer->file) {
        if (result.ok && !transfer->file->Commit()) {
            result.ok = false;
            result.error = transfer->file->error();
        }
        transfer->file.reset();  // removes the temporary file unless it was renamed
    }
    if (!transfer->done) return;
    queue_.Post([done = std::move(transfer->done), result = std::move(result)]() mutable {
        done(std::move(result));
    });
}

void CurlWebDownloader::Run() {
    CURLM* multi = Multi(StartCurl());
    if (!multi) return;
    std::map<Transfer*, std::unique_ptr<Transfer>> running;
    for (;;) {
        std::deque<std::unique_ptr<Transfer>> incoming;
        bool stopping = false;
        {
            std::lock_guard lock(mutex_);
            incoming.swap(pending_);
            stopping = stopping_;
        }
        if (stopping) {
            for (auto& [raw, transfer] : running) {
                Curl().multi_remove_handle(multi, raw->easy);
                platform::WebResult result;
                result.error = "cancelled";
                Finish(std::move(transfer), std::move(result));
            }
            std::lock_guard lock(mutex_);
            for (auto& transfer : incoming)
                pending_.push_front(std::move(transfer));
            return;
        }
        for (auto& transfer : incoming) {
            transfer->easy = Curl().easy_init();
            std::string error =
                transfer->easy ? Configure(*transfer, limits_) : "cannot start a transfer";
            if (error.empty()) {
                transfer->file.emplace(transfer->request.destination);
                if (!transfer->file->is_open()) error = transfer->file->error();
            }
            if (error.empty() && Curl().multi_add_handle(multi, transfer->easy) != CURLM_OK) {
                error = "cannot start a transfer";
            }
            if (!error.empty()) {
                platform::WebResult result;
                result.error = std::move(error);
                Finish(std::move(transfer), std::move(result));
                continue;
            }
            Transfer* raw = transfer.get();
            running.emplace(raw, std::move(transfer));
        }

        int still_running = 0;
        Curl().multi_perform(multi, &still_running);
        int queued = 0;
        while (CURLMsg* message = Curl().multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            char* private_data = nullptr;
            Curl().easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &private_data);
            auto* raw = reinterpret_cast<Transfer*>(private_data);
            const CURLcode code = message->data.result;
            Curl().multi_remove_handle(multi, message->easy_handle);
            auto found = running.find(raw);
            if (found == running.end()) continue;
            platform::WebResult result = Outcome(*raw, code, limits_);
            if (code == CURLE_OPERATION_TIMEDOUT) {
                log_.Error(fmt::format("Download of {} abandoned: {}",
                                       platform::MaskedForLog(raw->request.url, 200),
                                       result.error));
            }
            auto transfer = std::move(found->second);
            running.erase(found);
            Finish(std::move(transfer), std::move(result));
        }
        // Wakes early on network activity, on Get and on destruction.
        Curl().multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
}

}  // namespace stunt::backends
