/*
 * Folds the paths, sizes and modification times under a folder into one hash and compares it with
 * the previous look's; file contents are not read.
 */
#include "saved_files.h"

#include <sys/stat.h>

#include <string>
#include <system_error>

namespace stunt::web {
namespace {

std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
    // FNV-1a over the value's bytes: enough to tell one state of a few files from another.
    for (int i = 0; i < 8; ++i) {
        hash ^= (value >> (i * 8)) & 0xff;
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

// Fingerprint() reads folder_, so folder_ must stay declared before last_. What exists at
// construction counts as already seen.
SavedFiles::SavedFiles(std::filesystem::path folder)
    : folder_(std::move(folder)), last_(Fingerprint()) {}

bool SavedFiles::Changed() {
    const std::uint64_t now = Fingerprint();
    if (now == last_) return false;
    last_ = now;
    return true;
}

// If the folder cannot be opened, the loop is skipped and the starting constant comes back.
std::uint64_t SavedFiles::Fingerprint() const {
    std::uint64_t hash = 14695981039346656037ull;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder_, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        struct stat status {};
        if (stat(it->path().c_str(), &status) != 0) continue;
        for (char c : it->path().string())
            hash = Mix(hash, static_cast<unsigned char>(c));
        hash = Mix(hash, static_cast<std::uint64_t>(status.st_size));
        hash = Mix(hash, static_cast<std::uint64_t>(status.st_mtim.tv_sec));
        // Nanoseconds tell apart two same-size writes within one second.
        hash = Mix(hash, static_cast<std::uint64_t>(status.st_mtim.tv_nsec));
    }
    return hash;
}

}  // namespace stunt::web
