/*
 * Gives access to files below one root directory and leaves the writing to a FileWriter. Each
 * operation passes its relative path through Resolve, which logs and returns nothing if the path
 * is refused, and then works on the resolved path alone. Since writes reach the disk later, Exists
 * and ReadFile first ask the writer for pending content, while ListFiles and Remove wait until the
 * writes are done. Failures are reported by the return value, not by exceptions from
 * std::filesystem.
 */
#include "backends/local_file_system.h"

#include <system_error>

#include <fmt/format.h>

namespace stunt::backends {
namespace fs = std::filesystem;
namespace {

// Component-wise, so that "/data/stunt2" is not taken to lie under "/data/stunt".
bool IsUnder(const fs::path& path, const fs::path& root) {
    // A path equal to the root passes as well, which is why Remove and WriteFile test for the root
    // themselves.
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (r->empty()) continue;  // a trailing separator
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

}  // namespace

LocalFileSystem::LocalFileSystem(const fs::path& root, platform::Log& log) : log_(log) {
    std::error_code ec;
    // Comes before the root is resolved, because weakly_canonical follows links only in the part
    // of a path that exists.
    fs::create_directories(root, ec);
    if (ec)
        log_.Error(fmt::format("cannot create data directory {}: {}", root.string(), ec.message()));
    fs::path canonical = fs::weakly_canonical(fs::absolute(root, ec), ec);
    // Resolve compares resolved paths with this one, so it has to be resolved too: a root reached
    // through a link would otherwise match nothing. If that fails, the absolute path is only
    // tidied as text.
    root_ = ec ? fs::absolute(root, ec).lexically_normal() : canonical;
}

std::optional<fs::path> LocalFileSystem::Resolve(const fs::path& relative) const {
    // Joining an absolute path to the root would replace the root: "/data" / "/etc" is "/etc". The
    // root name is tested separately because a Windows path such as "C:x" has a drive but no root
    // directory.
    if (relative.has_root_name() || relative.has_root_directory()) {
        log_.Error(fmt::format("refused absolute path {}", relative.string()));
        return std::nullopt;
    }
    for (const auto& part : relative) {
        // Refused even where it would stay inside, as in "saves/../a.txt".
        if (part == "..") {
            log_.Error(fmt::format("refused path with '..': {}", relative.string()));
            return std::nullopt;
        }
    }
    // The weak form accepts a path whose last parts do not exist yet, as a file about to be
    // written needs.
    std::error_code ec;
    // Follows links that already exist, so one pointing outside the root is seen for what it is.
    fs::path resolved = fs::weakly_canonical(root_ / relative, ec);
    if (ec) {
        log_.Error(fmt::format("cannot resolve {}: {}", relative.string(), ec.message()));
        return std::nullopt;
    }
    if (!IsUnder(resolved, root_)) {
        log_.Error(
            fmt::format("refused path leading outside the data directory: {}", relative.string()));
        return std::nullopt;
    }
    return resolved;
}

bool LocalFileSystem::Exists(const fs::path& relative) const {
    auto path = Resolve(relative);
    if (!path) return false;
    // A file still waiting to be written counts as existing, though the disk may not show it yet.
    if (writer_.Pending(*path)) return true;
    std::error_code ec;
    return fs::exists(*path, ec);
}

bool LocalFileSystem::CreateDirectories(const fs::path& relative) {
    auto path = Resolve(relative);
    if (!path) return false;
    std::error_code ec;
    fs::create_directories(*path, ec);
    // If something other than a directory is there and no error was reported, ec is empty and the
    // message uses the fixed text.
    if (ec || !fs::is_directory(*path, ec)) {
        log_.Error(fmt::format("cannot create directory {}: {}", path->string(),
                               ec ? ec.message() : "a file is in the way"));
        return false;
    }
    return true;
}

std::optional<std::vector<std::string>> LocalFileSystem::ListFiles(const fs::path& relative) const {
    auto path = Resolve(relative);
    if (!path) return std::nullopt;
    writer_.WaitForWrites();
    std::error_code ec;
    fs::directory_iterator it(*path, ec);
    if (ec) {
        log_.Error(fmt::format("cannot list {}: {}", path->string(), ec.message()));
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        // Links are left out: one could point at a file outside the data directory.
        if (it->symlink_status(ec).type() == fs::file_type::regular) {
            names.push_back(it->path().filename().string());
        }
    }
    // A failed step turns the iterator into the end iterator and the loop just stops, so this test
    // tells a broken listing from a complete one.
    if (ec) {
        log_.Error(fmt::format("cannot list {}: {}", path->string(), ec.message()));
        return std::nullopt;
    }
    return names;
}

bool LocalFileSystem::Remove(const fs::path& relative) {
    auto path = Resolve(relative);
    if (!path) return false;
    // A relative path of "." leads here.
    if (*path == root_) {
        log_.Error("refused to remove the data directory itself");
        return false;
    }
    // A write still under way would bring the file back afterwards.
    writer_.WaitForWrites();
    std::error_code ec;
    // Takes a directory with everything in it. A path that does not exist is no error, so removing
    // it succeeds.
    fs::remove_all(*path, ec);
    if (ec) {
        log_.Error(fmt::format("cannot remove {}: {}", path->string(), ec.message()));
        return false;
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> LocalFileSystem::ReadFile(const fs::path& relative,
                                                                   std::size_t max_bytes) const {
    auto path = Resolve(relative);
    if (!path) return std::nullopt;
    std::string error;
    // The disk may still hold the older content, so the pending bytes are the current ones. The
    // size limit applies to them too, and exactly max_bytes is allowed.
    if (auto pending = writer_.Pending(*path)) {
        if (pending->size() <= max_bytes)
            return std::vector<std::uint8_t>(pending->begin(), pending->end());
        error = "larger than " + std::to_string(max_bytes) + " bytes";
        log_.Error(fmt::format("cannot read {}: {}", path->string(), error));
        return std::nullopt;
    }
    auto bytes = platform::ReadWholeFile(*path, max_bytes, error);
    if (!bytes) log_.Error(fmt::format("cannot read {}: {}", path->string(), error));
    return bytes;
}

bool LocalFileSystem::WriteFile(const fs::path& relative, std::span<const std::uint8_t> bytes) {
    auto path = Resolve(relative);
    if (!path) return false;
    if (*path == root_) {
        log_.Error("refused to write over the data directory itself");
        return false;
    }
    // The bytes are copied, so the caller may reuse its buffer at once. True means the write was
    // handed over, not that it has reached the disk.
    writer_.Write(*path, std::string(bytes.begin(), bytes.end()));
    return true;
}

}  // namespace stunt::backends
