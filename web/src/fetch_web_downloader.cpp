/*
 * Downloads files through the browser's fetch, streaming each response into a temporary file that
 * replaces the destination only on success. Get checks the address, opens the file and starts the
 * page's fetch under a fresh id; the page then calls the exported C functions, which pass data and
 * the final outcome to the current downloader. Transfers wait in a map by id until they end or the
 * downloader is destroyed. Results leave through Finish, which posts the callback to the
 * main-thread queue.
 */
#include "fetch_web_downloader.h"

#include <emscripten.h>

#include <fmt/format.h>

#include <string_view>

namespace stunt::web {
namespace {

FetchWebDownloader* current = nullptr;  // the page's fetch reports to the one downloader

// Only the text is folded, so the prefix must be given in lower case: 'H' is 72, plus 32 gives
// 104, 'h'.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

// web_library.js
extern "C" void stunt_web_fetch(int id, const char* url, double max_bytes, double connect_ms,
                                double deadline_ms, double low_speed_bytes, double low_speed_ms);
extern "C" void stunt_web_fetch_cancel(int id);

// Answers 1 when the bytes were stored, and 0 when there is no downloader, the id is unknown, the
// cap is exceeded or the write failed.
extern "C" EMSCRIPTEN_KEEPALIVE int stunt_web_fetch_received(int id, const void* data,
                                                             std::size_t size) {
    return current && current->Received(id, data, size) ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void stunt_web_fetch_ended(int id, int http_status,
                                                           const char* error) {
    if (current) current->Ended(id, http_status, error);
}

FetchWebDownloader::FetchWebDownloader(platform::MainThreadQueue& queue, platform::Log& log,
                                       backends::WebDownloadLimits limits)
    : queue_(queue), log_(log), limits_(limits) {
    current = this;
}

FetchWebDownloader::~FetchWebDownloader() {
    // Clears the pointer only if it is still ours, so a downloader constructed later keeps
    // receiving its reports.
    if (current == this) current = nullptr;
    for (auto& [id, transfer] : running_) {
        stunt_web_fetch_cancel(id);
        platform::WebResult result;
        result.error = "cancelled";
        Finish(std::move(transfer), std::move(result));
    }
}

void FetchWebDownloader::Get(platform::WebRequest request, Done done) {
    Transfer transfer{std::move(request), std::move(done), nullptr, 0, {}, false};
    platform::WebResult refused;
    const std::string& url = transfer.request.url;
    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) {
        refused.error = "only http:// and https:// addresses are downloaded";
        // Even an immediate refusal goes through the queue, so the callback does not run inside
        // Get.
        Finish(std::move(transfer), std::move(refused));
        return;
    }
    transfer.file = std::make_unique<platform::AtomicFile>(transfer.request.destination);
    if (!transfer.file->is_open()) {
        refused.error = transfer.file->error();
        Finish(std::move(transfer), std::move(refused));
        return;
    }
    const int id = next_id_++;
    const auto ms = [](auto duration) {
        return static_cast<double>(
            std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
    };
    stunt_web_fetch(id, url.c_str(), static_cast<double>(transfer.request.max_bytes),
                    ms(transfer.request.connect_timeout), ms(limits_.deadline),
                    limits_.low_speed_bytes_per_second, ms(limits_.low_speed_time));
    // The move has to come after the fetch call, which still reads the address and limits out of
    // the transfer.
    running_.emplace(id, std::move(transfer));
}

bool FetchWebDownloader::Received(int id, const void* data, std::size_t size) {
    auto found = running_.find(id);
    if (found == running_.end()) return false;
    // The check below subtracts instead of adding, so a huge size cannot overflow. With a cap of
    // 100 and 90 received, 10 more bytes pass and 11 do not.
    Transfer& t = found->second;
    // The page checks the cap too; this is the one that counts.
    if (size > t.request.max_bytes - t.received) {
        t.too_large = true;
        return false;
    }
    if (!t.file->Write(data, size)) {
        t.write_error = t.file->error();
        return false;
    }
    // Counted only after a successful write, which keeps the total at or below the cap and the
    // subtraction above from wrapping.
    t.received += size;
    return true;
}

void FetchWebDownloader::Ended(int id, long http_status, const char* error) {
    auto found = running_.find(id);
    if (found == running_.end()) return;
    // Taken out of the map first, so later reports for this id are ignored.
    Transfer transfer = std::move(found->second);
    running_.erase(found);
    platform::WebResult result;
    result.http_status = http_status;
    result.bytes_received = transfer.received;
    if (transfer.too_large) {
        result.error =
            fmt::format("the response is larger than {} bytes", transfer.request.max_bytes);
    } else if (!transfer.write_error.empty()) {
        result.error = transfer.write_error;
    } else {
        result.error = error;
    }
    // Success means no error text; the HTTP status is not consulted. A 404 that ends without an
    // error is committed like any other response, and the receiver must look at http_status.
    result.ok = result.error.empty();
    const std::string_view why = result.error;
    if (why.starts_with("not complete within") || why.starts_with("slower than"))
        log_.Error(fmt::format("Download of {} abandoned: {}",
                               platform::MaskedForLog(transfer.request.url, 200), result.error));
    Finish(std::move(transfer), std::move(result));
}

void FetchWebDownloader::Finish(Transfer transfer, platform::WebResult result) {
    if (transfer.file) {
        // A failed commit turns a successful download into a failed one, so ok also means that the
        // file is in place.
        if (result.ok && !transfer.file->Commit()) {
            result.ok = false;
            result.error = transfer.file->error();
        }
        transfer.file.reset();  // removes the temporary file unless it was renamed
    }
    if (!transfer.done) return;
    // The task owns the callback and the result and does not refer to the downloader, so it can
    // run after the downloader is gone.
    queue_.Post([done = std::move(transfer.done), result = std::move(result)]() mutable {
        done(std::move(result));
    });
}

}  // namespace stunt::web
