#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace stunt::platform {

// Files of the game's data directory. Every path it takes is relative to that root and stays
// confined to it: absolute paths, ".." components and links that lead outside are refused with a
// log line. Failures return false or nothing; nothing throws.
class FileSystem {
  public:
    virtual ~FileSystem() = default;

    virtual const std::filesystem::path& Root() const = 0;
    // The absolute location of a relative path under the root, or nothing if it would escape.
    virtual std::optional<std::filesystem::path> Resolve(
        const std::filesystem::path& relative) const = 0;

    virtual bool Exists(const std::filesystem::path& relative) const = 0;
    // Creates the folder and its parents; true when it exists afterwards.
    virtual bool CreateDirectories(const std::filesystem::path& relative) = 0;
    // Names (no folder) of the regular files directly inside a folder, in the order the file
    // system returns them; nothing when the folder cannot be read.
    virtual std::optional<std::vector<std::string>> ListFiles(
        const std::filesystem::path& relative) const = 0;
    // Removes a file, or a folder with everything in it. The root itself is never removed.
    // True when nothing is left there afterwards.
    virtual bool Remove(const std::filesystem::path& relative) = 0;
    // The whole file, or nothing when it is missing, unreadable or larger than max_bytes.
    virtual std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& relative,
                                                              std::size_t max_bytes) const = 0;
    // Replaces the file in one step: readers see the old content or the new, never a part. The
    // disk may be written after the call returns (the frame goes on meanwhile), but this file
    // system's own reads see the new content at once. False when refused at once; a failure
    // later is logged.
    virtual bool WriteFile(const std::filesystem::path& relative,
                           std::span<const std::uint8_t> bytes) = 0;
    // Waits until every write so far is in its file: for tools and tests that read the files
    // while the game runs. A file system that writes at once has nothing to wait for.
    virtual void WaitForWrites() {}
};

// The whole file, or nothing (with error set) when it cannot be read or holds more than max_bytes.
// It reads at most one byte past the limit, whatever size the file claims to have.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& file,
                                                       std::uint64_t max_bytes, std::string& error);

// A file written under a temporary name next to its target and renamed into place by Commit, so
// a crash or a failure never leaves a partial file under the target's name. Until committed, the
// destructor removes the temporary file. Works on absolute paths; callers confine them first.
class AtomicFile {
  public:
    explicit AtomicFile(std::filesystem::path target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False when the temporary file could not be created; error() says why.
    bool is_open() const { return fd_ >= 0; }
    bool Write(const void* data, std::size_t size);
    // Flushes the content to the disk and closes the temporary file (Commit does it if needed).
    bool Finish();
    // Renames the temporary file over the target.
    bool Commit();
    // Removes the temporary file now.
    void Discard();

    const std::filesystem::path& target() const { return target_; }
    const std::filesystem::path& temp_path() const { return temp_; }
    const std::string& error() const { return error_; }

  private:
    bool Fail(std::string what);

    std::filesystem::path target_;
    std::filesystem::path temp_;
    std::string error_;
    int fd_ = -1;
    bool finished_ = false;
    bool committed_ = false;
};

}  // namespace stunt::platform
