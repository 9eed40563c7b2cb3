/*
 * Reads and writes small files on disk so that a crash or a bad file costs as little as possible.
 * Whole files go through a temp file, a sync and a rename; appended records are cut back when the
 * write fails. Loading a JSON file separates trouble with access, which leaves the file where it
 * is, from bad contents, which move it aside so the caller can start empty. The remaining helpers
 * produce the text, file names and millisecond times that such files hold. System errors come back
 * as text in an error argument or go to the log.
 */
#include "backends/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

namespace stunt::backends {
namespace {

// Our own files stay far below this; anything larger is not one of them.
constexpr std::uintmax_t kMaxDataFileBytes = 16u << 20;

std::string ErrnoText(int code) {
    return std::generic_category().message(code);
}

// write may take only part of the data: if 4 of 10 bytes go out, the view shrinks to the other 6
// and the loop goes on. EINTR means nothing was written yet, so the same bytes are tried again.
bool WriteAll(int fd, std::string_view data, std::string& error) {
    while (!data.empty()) {
        ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            error = ErrnoText(errno);
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool EnsureFolder(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    auto folder = path.parent_path();
    // A bare file name has no parent folder, and there is nothing to create.
    if (folder.empty()) return true;
    std::filesystem::create_directories(folder, ec);
    // Only ec tells failure here: create_directories also returns false when the folder already
    // exists.
    if (ec) {
        error = fmt::format("cannot create {}: {}", folder.string(), ec.message());
        return false;
    }
    return true;
}

// Makes the rename itself durable; a folder that cannot be synced is not worth failing over.
void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Tries .damaged, then .damaged.2 and so on, so earlier damaged copies are kept. The search stops
// at .damaged.100, which is returned without a test.
std::filesystem::path FreeAsideName(const std::filesystem::path& path) {
    std::error_code ec;
    auto aside = path;
    aside += ".damaged";
    for (int n = 2; n <= 100 && std::filesystem::exists(aside, ec); ++n) {
        aside = path;
        aside += fmt::format(".damaged.{}", n);
    }
    return aside;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents,
                         std::string& error) {
    if (!EnsureFolder(path, error)) return false;
    // The temp file sits beside the target because rename cannot cross file systems. Its name is
    // fixed, so two writes to one path must not overlap.
    auto temp = path;
    temp += ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = fmt::format("cannot create {}: {}", temp.string(), ErrnoText(errno));
        return false;
    }
    bool ok = WriteAll(fd, contents, error);
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // on a file whose contents were never stored.
    if (ok && ::fsync(fd) != 0) {
        error = ErrnoText(errno);
        ok = false;
    }
    // close runs even after a failure, so the descriptor is not leaked, and the ok test keeps the
    // first error's text.
    if (::close(fd) != 0 && ok) {
        error = ErrnoText(errno);
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        error = fmt::format("cannot replace {}: {}", path.string(), ErrnoText(errno));
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(path.parent_path());
    return true;
}

bool AppendToFile(const std::filesystem::path& path, std::string_view contents,
                  std::string& error) {
    if (!EnsureFolder(path, error)) return false;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = fmt::format("cannot open {}: {}", path.string(), ErrnoText(errno));
        return false;
    }
    // The size before the write is the point to cut back to: with 100 bytes there and 30 of 50 new
    // ones written, the file returns to 100. Bytes another writer appended meanwhile would be cut
    // too. Unlike WriteFileAtomically, nothing is synced here.
    struct stat before {};
    bool ok = ::fstat(fd, &before) == 0;
    if (!ok) error = ErrnoText(errno);
    if (ok && !WriteAll(fd, contents, error)) {
        if (::ftruncate(fd, before.st_size) != 0) {
            error += fmt::format(" (and cutting back failed: {})", ErrnoText(errno));
        }
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = ErrnoText(errno);
        ok = false;
    }
    return ok;
}

DataFileState LoadJsonDataFile(const std::filesystem::path& path, std::string_view service,
                               platform::Log& log,
                               const std::function<std::string(const nlohmann::json&)>& take) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    // Tested before ec, since a missing file can set ec as well and is an ordinary first run, not
    // an error.
    if (status.type() == std::filesystem::file_type::not_found) return DataFileState::Absent;

    // Set only for faults in the contents, which lead to setting the file aside; access failures
    // return Unreadable at once and leave it in place.
    std::string problem;
    if (ec) {
        log.Error(fmt::format("{}: cannot read {}: {}", service, path.string(), ec.message()));
        return DataFileState::Unreadable;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        log.Error(fmt::format("{}: {} is not a file; it is left alone", service, path.string()));
        return DataFileState::Unreadable;
    }
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        log.Error(fmt::format("{}: cannot read {}: {}", service, path.string(), ec.message()));
        return DataFileState::Unreadable;
    }
    // Checked before reading, so an oversized file never fills memory. Exactly 16777216 bytes
    // still passes.
    if (size > kMaxDataFileBytes) {
        problem = fmt::format("{} bytes is too large", size);
    } else {
        std::ifstream in(path, std::ios::binary);
        if (!in.is_open()) {
            log.Error(fmt::format("{}: cannot open {}", service, path.string()));
            return DataFileState::Unreadable;
        }
        std::ostringstream text;
        // Streaming an empty buffer would set the stream's fail bit. An empty file leaves empty
        // text, which does not parse and counts as damaged.
        if (size > 0) text << in.rdbuf();
        auto doc = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
        if (doc.is_discarded()) {
            problem = "not valid JSON";
        } else {
            // An exception from take, such as a wrong JSON type, becomes a reason like any other.
            try {
                problem = take(doc);
            } catch (const std::exception& e) {
                problem = e.what();
            }
        }
    }
    if (problem.empty()) return DataFileState::Loaded;

    auto aside = FreeAsideName(path);
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        log.Error(fmt::format("{}: {} is damaged ({}) and could not be set aside: {}", service,
                              path.string(), problem, ec.message()));
        // The damaged file still holds its name, so the caller must not write over it.
        return DataFileState::Unreadable;
    }
    log.Error(fmt::format("{}: {} is damaged ({}); set aside as {}, starting empty", service,
                          path.string(), problem, aside.filename().string()));
    return DataFileState::SetAside;
}

std::string JsonDataFileText(const nlohmann::json& doc) {
    std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    return text;
}

std::string PlainFileName(std::string_view name, std::string_view fallback,
                          std::string_view service, platform::Log& log) {
    // The length 2 is given because the NUL would otherwise end the literal and drop out of the
    // search.
    bool plain = !name.empty() && name != "." && name != ".." && name.size() <= 255 &&
                 name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
    if (plain) return std::string(name);
    // Dumped as JSON, the rejected name shows its control characters escaped and cannot break up
    // the log line.
    log.Error(fmt::format("{}: file name {} is not a plain name; using {}", service,
                          nlohmann::json(std::string(name))
                              .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                          fallback));
    return std::string(fallback);
}

// The cast drops fractions towards zero: 1.9 ms becomes 1, and -1.9 ms becomes -1.
std::int64_t ToUnixMillis(std::chrono::system_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

bool FromUnixMillis(const nlohmann::json& value, std::chrono::system_clock::time_point& out) {
    using Clock = std::chrono::system_clock;
    // The clock's range in whole milliseconds; for a clock counting nanoseconds that is
    // 9223372036854. Beyond it the cast back to clock ticks would overflow.
    static const std::int64_t kLimit =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::duration::max()).count();
    if (!value.is_number_integer()) return false;
    // Must come before the signed read, where 18446744073709551615 would turn into -1 and pass.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(kLimit)) {
        return false;
    }
    std::int64_t millis = value.get<std::int64_t>();
    if (millis > kLimit || millis < -kLimit) return false;
    out = Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(millis)));
    return true;
}

std::int64_t ToUnixMillis(platform::WallTime t) {
    return t.time_since_epoch().count();
}

bool FromUnixMillis(const nlohmann::json& value, platform::WallTime& out) {
    constexpr auto kMaxMillis =
        static_cast<std::uint64_t>(platform::kLastWallTime.time_since_epoch().count());
    // Every time in range fits a signed count; a larger unsigned one is out of range anyway.
    if (!value.is_number_integer() || value.is_number_unsigned()) {
        if (!value.is_number_unsigned() || value.get<std::uint64_t>() > kMaxMillis) return false;
    }
    // Negative values, dates before 1970, get here without a range test, so InDateRange settles
    // both ends; out changes only on success.
    const platform::WallTime t{std::chrono::milliseconds(value.get<std::int64_t>())};
    if (!platform::InDateRange(t)) return false;
    out = t;
    return true;
}

}  // namespace stunt::backends
