/*
 * Queues named events in memory and appends them as JSON lines to a local file, moving the file
 * aside once it is full. LogEvent stamps each event and puts it on the waiting deque; EndFrame,
 * and the destructor for what is left, drain that deque through Write while collection is on.
 * Write builds chunks for WriteChunk and calls Rotate between them when the size limit is reached.
 * A failure in either leaves the unwritten events queued, so a later frame tries again.
 */
#include "backends/local_analytics.h"

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <exception>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "backends/data_file.h"

namespace stunt::backends {
namespace {

// Joins two 64-bit halves, zero-padded, into an id of 32 hex digits.
std::string NewSessionId() {
    std::uint64_t halves[2];
    try {
        std::random_device device;
        for (auto& half : halves)
            half = (std::uint64_t{device()} << 32) ^ device();
    } catch (const std::exception&) {
        // No entropy source: the clock and the process still tell runs apart.
        std::mt19937_64 mix(static_cast<std::uint64_t>(
                                std::chrono::steady_clock::now().time_since_epoch().count()) ^
                            static_cast<std::uint64_t>(::getpid()));
        for (auto& half : halves)
            half = mix();
    }
    return fmt::format("{:016x}{:016x}", halves[0], halves[1]);
}

// The ordered JSON type keeps the keys in the order they are set here. A line break inside a name
// is escaped by the dump, so one event stays one line.
std::string EventLine(std::string_view name, std::chrono::system_clock::time_point time,
                      const std::string& session, std::uint64_t seq) {
    nlohmann::ordered_json line;
    line["event"] = std::string(name);
    line["time"] = LocalTimeIso8601(time);
    line["session"] = session;
    line["seq"] = seq;
    // Names are data: bytes that are not UTF-8 become U+FFFD instead of breaking the line.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
}

}  // namespace

std::string LocalTimeIso8601(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    // Rounding down, not towards zero, keeps the milliseconds in 0 to 999 before 1970 too: half a
    // second before the epoch gives second -1 and 500 ms.
    auto seconds = floor<std::chrono::seconds>(t);
    auto millis = duration_cast<milliseconds>(t - seconds).count();
    std::time_t whole = system_clock::to_time_t(seconds);
    std::tm local{};
    if (!::localtime_r(&whole, &local)) return "1970-01-01T00:00:00.000+00:00";
    long offset = local.tm_gmtoff;
    char sign = offset < 0 ? '-' : '+';
    // The sign is already taken, so the division works on a positive number: -12600 becomes
    // "-03:30".
    if (offset < 0) offset = -offset;
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}{}{:02}:{:02}",
                       local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                       local.tm_min, local.tm_sec, millis, sign, offset / 3600,
                       (offset % 3600) / 60);
}

LocalAnalytics::LocalAnalytics(Settings settings, platform::MainThreadQueue& queue,
                               platform::Log& log, Clock clock)
    : settings_(std::move(settings)),
      queue_(queue),
      log_(log),
      clock_(clock ? std::move(clock) : Clock(std::chrono::system_clock::now)),
      session_(NewSessionId()),
      collection_enabled_(settings_.collection_enabled_at_start) {
    settings_.file_name =
        PlainFileName(settings_.file_name, Settings{}.file_name, "Analytics", log_);
    // With a limit of 1 every event ends up in a file of its own.
    if (settings_.rotate_bytes == 0) settings_.rotate_bytes = 1;
    // Every rotation walks the kept files; more than this is a mistyped setting.
    settings_.rotated_files_kept = std::clamp(settings_.rotated_files_kept, 0, 100);
    if (settings_.max_waiting_events == 0) settings_.max_waiting_events = 1;
}

LocalAnalytics::~LocalAnalytics() {
    // An exception leaving a destructor ends the program: the events are lost, with a log line.
    try {
        if (collection_enabled_ && !waiting_.empty()) Write();
    } catch (const std::exception&) {
        log_.Error("Analytics: the events still waiting could not be written at shutdown");
    }
}

void LocalAnalytics::CheckAndFixDependencies(CheckDone on_done) {
    if (!on_done) return;
    // The task holds the status and the callback but not this object, so it does not depend on the
    // object's lifetime.
    queue_.Post(
        [status = settings_.dependency_status, on_done = std::move(on_done)] { on_done(status); });
}

// Switching on writes nothing by itself; events kept so far go out at the next EndFrame. Switching
// off leaves waiting events queued, and they are lost if the object is destroyed before collection
// is on again.
void LocalAnalytics::SetCollectionEnabled(bool enabled) {
    collection_enabled_ = enabled;
}

void LocalAnalytics::LogEvent(std::string_view name) {
    if (!collection_enabled_ && !settings_.keep_events_while_disabled) return;
    // The sequence number is used up here, so an event dropped later leaves a gap in the file's
    // numbering.
    waiting_.push_back(Event{std::string(name), clock_(), next_seq_++});
    if (waiting_.size() > settings_.max_waiting_events) {
        waiting_.pop_front();
        // Only the first drop is logged; a Write that completes resets the count, and the next
        // overflow is reported again.
        if (dropped_++ == 0) {
            log_.Error(fmt::format("Analytics: more than {} events waiting; dropping the oldest",
                                   settings_.max_waiting_events));
        }
    }
}

void LocalAnalytics::EndFrame() {
    if (collection_enabled_ && !waiting_.empty()) Write();
}

std::filesystem::path LocalAnalytics::FilePath() const {
    return settings_.data_directory / settings_.file_name;
}

std::filesystem::path LocalAnalytics::RotatedPath(int n) const {
    std::filesystem::path name(settings_.file_name);
    return settings_.data_directory /
           fmt::format("{}.{}{}", name.stem().string(), n, name.extension().string());
}

void LocalAnalytics::Write() {
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(FilePath(), ec);
    if (ec) size = 0;

    // Normally one append per frame; a frame that crosses the size limit writes the part that
    // fits, rotates, and goes on in the new file. Only what reached the file leaves the queue.
    std::string chunk;
    std::size_t written = 0;
    std::size_t in_chunk = 0;
    bool ok = true;
    // The counters move only after a successful append. An empty chunk counts as success, which
    // happens when the first waiting line already does not fit the existing file.
    auto flush = [&] {
        if (chunk.empty()) return true;
        if (!WriteChunk(chunk)) return false;
        written += in_chunk;
        size += chunk.size();
        chunk.clear();
        in_chunk = 0;
        return true;
    };
    for (std::size_t i = 0; ok && i < waiting_.size(); ++i) {
        const Event& event = waiting_[i];
        std::string line = EventLine(event.name, event.time, session_, event.seq);
        // With a limit of 1000, a file of 900 bytes, a chunk of 60 and a line of 50 make 1010, so
        // the chunk is flushed and the line opens the next file. A line longer than the limit
        // still goes into an empty file, as rotating could not make room for it.
        if (size + chunk.size() > 0 && size + chunk.size() + line.size() > settings_.rotate_bytes) {
            ok = flush() && Rotate();  // a failure is logged; the rest waits for the next frame
            size = 0;
        }
        chunk += line;
        ++in_chunk;
    }
    if (ok) ok = flush();
    // Events still in an unflushed chunk are not counted in written and stay at the front, in
    // order.
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(written));
    if (!ok) return;
    if (write_failing_) log_.Info("Analytics: events are written again");
    write_failing_ = false;
    dropped_ = 0;
}

bool LocalAnalytics::WriteChunk(const std::string& chunk) {
    std::string error;
    if (AppendToFile(FilePath(), chunk, error)) return true;
    // The flag is shared with Rotate and cleared by Write, so a run of failing frames logs one
    // error, not one per frame.
    if (!write_failing_) {
        log_.Error(
            fmt::format("Analytics: cannot write events ({}); keeping them for later", error));
    }
    write_failing_ = true;
    return false;
}

bool LocalAnalytics::Rotate() {
    std::error_code ec;
    const int kept = settings_.rotated_files_kept;
    if (kept == 0) {
        std::filesystem::remove(FilePath(), ec);
    } else {
        std::filesystem::remove(RotatedPath(kept), ec);
        // Works from the oldest down so that no rename lands on a file not yet moved: with 3 kept,
        // file 3 is removed, 2 becomes 3, 1 becomes 2, and the live file becomes 1. The first
        // error stops the chain and leaves the live file in place.
        for (int n = kept - 1; n >= 1 && !ec; --n) {
            if (std::filesystem::exists(RotatedPath(n), ec)) {
                std::filesystem::rename(RotatedPath(n), RotatedPath(n + 1), ec);
            }
        }
        if (!ec) std::filesystem::rename(FilePath(), RotatedPath(1), ec);
    }
    if (!ec) return true;
    if (!write_failing_) {
        log_.Error(
            fmt::format("Analytics: cannot rotate {}: {}", FilePath().string(), ec.message()));
    }
    write_failing_ = true;
    return false;
}

}  // namespace stunt::backends
