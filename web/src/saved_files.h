#pragma once

#include <cstdint>
#include <filesystem>

namespace stunt::web {

// Tells when anything under the data folder changed since the last look (a name, a size or a
// time of change), so the page writes it to the browser's storage after the frames that wrote
// it, and only then. The folder holds a few small files; a look costs a few file-status reads.
class SavedFiles {
  public:
    explicit SavedFiles(std::filesystem::path folder);
    bool Changed();

  private:
    std::uint64_t Fingerprint() const;

    std::filesystem::path folder_;
    std::uint64_t last_;
};

}  // namespace stunt::web
