#pragma once

#include "platform/services/log.h"
#include "platform/services/zip_extractor.h"

namespace stunt::backends {

// Extraction with libzip, for archives from the network. The whole archive is refused when any
// entry has a dangerous name (absolute, "..", a backslash, a drive prefix, control characters), is
// a link or another special file, is encrypted, or breaks a limit; sizes are counted on the bytes
// really decompressed, not on what the headers claim. Only top-level regular files are written:
// folder entries and files inside folders are skipped with a log line. Files are first written
// under temporary names and renamed into place once the whole archive has been read, so a refusal
// leaves the destination as it was.
class LibzipExtractor : public platform::ZipExtractor {
  public:
    explicit LibzipExtractor(platform::Log& log, platform::ZipLimits limits = {});

    platform::ExtractResult ExtractTopLevelFiles(
        const std::filesystem::path& archive,
        const std::filesystem::path& destination_dir) override;

  private:
    platform::Log& log_;
    platform::ZipLimits limits_;
};

}  // namespace stunt::backends
