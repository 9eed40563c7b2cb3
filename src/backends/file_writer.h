#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/background_job.h"
#include "backends/retry_backoff.h"
#include "platform/services/log.h"

namespace stunt::backends {

// Files replaced whole on a thread of their own, so that the frame thread never waits for the
// disk: each goes to a temporary file that is synced and renamed over the target (a crash leaves
// the old contents or the new, never a part of either). Writes of one path land in the order they
// were made; one still waiting to go out is replaced by a later one of the same path. A write
// starts at once when no other is under way, else at the first frame end that finds them done, so
// at play's pace a crash loses at most the last frame's writes.
//
// A failed write is logged (once per run of failures, and the recovery) and tried again at later
// frame ends, backing off up to about a second of frames; a later write of the same path replaces
// it. Used from the frame thread only.
class FileWriter {
  public:
    // `service` names the owner in log lines ("Notifications: cannot save: ...").
    FileWriter(std::string service, platform::Log& log) : service_(std::move(service)), log_(log) {}
    // Writes what is still waiting (one last try for a failed one) and waits for it.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Replaces the file at `path` soon, creating its folder if needed.
    void Write(std::filesystem::path path, std::string contents);
    // The contents last written to `path` that are not known to be in the file yet, so that the
    // owner's reads see its latest writes; nothing when the file is up to date.
    std::optional<std::string_view> Pending(const std::filesystem::path& path) const;
    // Nothing waits to go out or is under way (a failed write waiting to be retried counts).
    bool Idle() const { return queued_.empty() && !in_flight_; }
    // Takes in how the writes under way went and hands over what waits, if they are done.
    void EndFrame();
    // Hands over everything that waits (a failed write once more) and waits until it is written
    // or has failed. For shutdown, tests and callers that must see the disk up to date.
    void WaitForWrites();
    // The last write failed and waits to be retried.
    bool Failing() const { return failing_; }

  private:
    struct File {
        std::filesystem::path path;
        std::string contents;
        std::string error;  // set by the job when the write failed
    };
    void HandOff();
    void Settle();
    void WriteBatch();

    const std::string service_;
    platform::Log& log_;
    // Written since the last hand-over, one entry per path: the frame thread's only.
    std::vector<File> queued_;
    // What the job writes: the job's alone while in flight, the frame thread's between runs
    // (which may read the paths and contents meanwhile; only the job writes the errors).
    std::vector<File> batch_;
    bool in_flight_ = false;
    bool failing_ = false;
    RetryBackoff retry_;
    // Last, so that its thread stops before anything it uses goes.
    BackgroundJob job_{[this] { WriteBatch(); }};
};

}  // namespace stunt::backends
