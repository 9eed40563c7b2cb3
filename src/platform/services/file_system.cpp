/*
 * Reads a whole file into memory under a size cap, and replaces a file by writing a hidden sibling
 * that is then renamed over the target. The writer's state is its descriptor, its temporary path
 * and two flags: Write needs the descriptor open, Finish flushes and closes it, and Commit
 * finishes if needed before it renames. A failed write, flush, close or rename goes through Fail,
 * which keeps the reason and discards the temporary file.
 */
#include "platform/services/file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>

namespace stunt::platform {
namespace {

// Temporary names must not collide between threads, processes or a crashed earlier run.
std::string UniqueSuffix() {
    static std::atomic<std::uint64_t> counter{0};
    thread_local std::mt19937_64 random{std::random_device{}()};
    char text[40];
    // Sixteen hex digits of random value and four of counter make 20 characters, which fit the
    // buffer. The mask holds the counter to four digits, so 0x10000 prints as 0000.
    std::snprintf(text, sizeof text, "%016llx%04llx", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(counter.fetch_add(1) & 0xffffu));
    return text;
}

std::string ErrnoText(const char* what) {
    return std::string(what) + ": " + std::generic_category().message(errno);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& file,
                                                       std::uint64_t max_bytes,
                                                       std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    char buffer[64 * 1024];
    while (in) {
        in.read(buffer, sizeof buffer);
        const auto got = static_cast<std::uint64_t>(in.gcount());
        // The bytes held never exceed max_bytes, so the subtraction cannot wrap. With a limit of
        // 100000, a first chunk of 65536 leaves 34464, and a larger second chunk is refused.
        if (got > max_bytes - bytes.size()) {
            error = "larger than " + std::to_string(max_bytes) + " bytes";
            return std::nullopt;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    // Reaching the end of the file also stops the loop, so only badbit marks a read error.
    if (in.bad()) {
        error = "cannot read the file";
        return std::nullopt;
    }
    return bytes;
}

AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target)) {
    for (int attempt = 0; attempt < 4 && fd_ < 0; ++attempt) {
        temp_ = target_;
        temp_.replace_filename("." + target_.filename().string() + ".part-" + UniqueSuffix());
        // O_EXCL refuses a name that already exists, and only that failure is worth another
        // suffix.
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        error_ = ErrnoText(("cannot create " + temp_.string()).c_str());
        temp_.clear();
    }
}

AtomicFile::~AtomicFile() {
    Discard();
}

bool AtomicFile::Fail(std::string what) {
    error_ = std::move(what);
    Discard();
    return false;
}

bool AtomicFile::Write(const void* data, std::size_t size) {
    if (fd_ < 0) return false;
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd_, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return Fail(ErrnoText(("cannot write " + temp_.string()).c_str()));
        }
        // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool AtomicFile::Finish() {
    if (finished_) return true;
    if (fd_ < 0) return false;
    // Without the flush, a power loss right after the rename can leave an empty file in place.
    if (::fsync(fd_) != 0) return Fail(ErrnoText(("cannot flush " + temp_.string()).c_str()));
    // The descriptor is given up before close, so that Discard, reached through Fail, does not
    // close the same number twice.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return Fail(ErrnoText(("cannot close " + temp_.string()).c_str()));
    finished_ = true;
    return true;
}

bool AtomicFile::Commit() {
    if (committed_) return true;
    if (!Finish()) return false;
    std::error_code ec;
    std::filesystem::rename(temp_, target_, ec);
    if (ec) return Fail("cannot rename into " + target_.string() + ": " + ec.message());
    committed_ = true;
    return true;
}

void AtomicFile::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!committed_ && !temp_.empty()) {
        std::error_code ec;
        std::filesystem::remove(temp_, ec);
        temp_.clear();
    }
}

}  // namespace stunt::platform
