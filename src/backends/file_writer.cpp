/*
 * Saves files through two lists: Write collects contents in queued_, HandOff moves the whole queue
 * to batch_ and starts the job, and Settle waits for the job and puts the failures back in
 * queued_. While in_flight_ is set the job may be writing errors into batch_, so Settle has to
 * come before the next HandOff. Write and EndFrame do both steps only once the job has finished;
 * WaitForWrites blocks instead.
 */
#include "backends/file_writer.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "backends/data_file.h"

namespace stunt::backends {
FileWriter::~FileWriter() {
    WaitForWrites();
    // Whatever is still queued has just failed its last try, and its contents are lost with the
    // object.
    if (!queued_.empty())
        log_.Error(fmt::format("{}: {} files could not be saved", service_, queued_.size()));
}

void FileWriter::Write(std::filesystem::path path, std::string contents) {
    auto same = std::find_if(queued_.begin(), queued_.end(),
                             [&](const File& file) { return file.path == path; });
    if (same != queued_.end()) {
        // Queued entries hold no error text, so changing the contents is enough.
        same->contents = std::move(contents);
    } else {
        queued_.push_back({std::move(path), std::move(contents), {}});
    }
    // A new write goes out at once when nothing is under way, a retry's back-off aside.
    if (in_flight_ && !job_.Finished()) return;
    // The new contents are already queued here, so if the finished job failed on the same path,
    // Settle drops the older contents.
    Settle();
    retry_.Skip();
    HandOff();
}

std::optional<std::string_view> FileWriter::Pending(const std::filesystem::path& path) const {
    auto is_path = [&](const File& file) { return file.path == path; };
    // The queue is searched first because its entry is newer than the batch's. The view points
    // into that entry and does not outlive it.
    auto queued = std::find_if(queued_.begin(), queued_.end(), is_path);
    if (queued != queued_.end()) return queued->contents;
    if (!in_flight_) return std::nullopt;
    auto handed = std::find_if(batch_.begin(), batch_.end(), is_path);
    if (handed != batch_.end()) return handed->contents;
    return std::nullopt;
}

void FileWriter::EndFrame() {
    if (in_flight_) {
        if (!job_.Finished()) return;
        Settle();
    }
    if (queued_.empty()) return;
    if (retry_.Waiting()) return;
    HandOff();
}

void FileWriter::WaitForWrites() {
    Settle();
    if (queued_.empty()) return;
    HandOff();
    Settle();
}

void FileWriter::HandOff() {
    if (queued_.empty()) return;
    batch_ = std::move(queued_);
    // A moved-from vector has no promised contents, so it is emptied explicitly.
    queued_.clear();
    in_flight_ = true;
    job_.Start();
}

// Takes in how the writes under way went, once they have.
void FileWriter::Settle() {
    if (!in_flight_) return;
    job_.Wait();
    in_flight_ = false;
    std::string error;
    for (File& file : batch_) {
        if (file.error.empty()) continue;
        if (error.empty()) error = fmt::format("{}: {}", file.path.string(), file.error);
        // A write of the same path made since replaces the one that failed.
        const bool rewritten = std::any_of(queued_.begin(), queued_.end(),
                                           [&](const File& q) { return q.path == file.path; });
        if (!rewritten) queued_.push_back({std::move(file.path), std::move(file.contents), {}});
    }
    if (!error.empty()) {
        if (!failing_) log_.Error(fmt::format("{}: cannot save {}", service_, error));
        failing_ = true;
        retry_.Failed();
    } else if (!batch_.empty()) {
        if (failing_) log_.Info(fmt::format("{}: saved again", service_));
        failing_ = false;
        retry_.Succeeded();
    }
    batch_.clear();
}

// On the job's thread: the batch alone.
void FileWriter::WriteBatch() {
    for (File& file : batch_) {
        // Settle knows a failure by its non-empty error alone, so one without a text gets one
        // here.
        if (!WriteFileAtomically(file.path, file.contents, file.error) && file.error.empty())
            file.error = "cannot write the file";
    }
}

}  // namespace stunt::backends
