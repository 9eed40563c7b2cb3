#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace stunt::platform {

// Bounds on what one archive may make us write (archives come from the network).
struct ZipLimits {
    std::uint64_t max_entries = 512;
    std::uint64_t max_entry_bytes = std::uint64_t{16} * 1024 * 1024;
    std::uint64_t max_total_bytes = std::uint64_t{64} * 1024 * 1024;
    // Uncompressed bytes per compressed byte, checked once an entry has produced more than
    // ratio_floor_bytes (tiny files compress well without being bombs).
    std::uint64_t max_ratio = 100;
    std::uint64_t ratio_floor_bytes = std::uint64_t{64} * 1024;
};

struct ExtractResult {
    bool ok = false;
    std::string error;                 // why the archive was refused; empty on success
    std::vector<std::string> files;    // names written into the destination folder
    std::vector<std::string> skipped;  // entries inside folders, which are not extracted
};

// Extracts an archive's top-level files directly into a folder. Either every file is written or,
// when the archive is broken or refused, nothing this call wrote is left behind.
class ZipExtractor {
  public:
    virtual ~ZipExtractor() = default;

    virtual ExtractResult ExtractTopLevelFiles(const std::filesystem::path& archive,
                                               const std::filesystem::path& destination_dir) = 0;
};

}  // namespace stunt::platform
