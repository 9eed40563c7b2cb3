#pragma once

#include <filesystem>

#include "backends/file_writer.h"
#include "platform/services/file_system.h"
#include "platform/services/log.h"

namespace stunt::backends {

// The game's data directory on the local disk (std::filesystem, error codes, no exceptions).
// The root is created if missing. Confinement is checked on the resolved path, so a link inside
// the root that points outside is refused too. Files are written on a thread of their own (a
// FileWriter), so a frame never waits for the disk; reads, listings and removals see every write
// made so far, and a write that fails is logged and tried again.
class LocalFileSystem : public platform::FileSystem {
  public:
    LocalFileSystem(const std::filesystem::path& root, platform::Log& log);

    const std::filesystem::path& Root() const override { return root_; }
    std::optional<std::filesystem::path> Resolve(
        const std::filesystem::path& relative) const override;

    bool Exists(const std::filesystem::path& relative) const override;
    bool CreateDirectories(const std::filesystem::path& relative) override;
    std::optional<std::vector<std::string>> ListFiles(
        const std::filesystem::path& relative) const override;
    bool Remove(const std::filesystem::path& relative) override;
    std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& relative,
                                                      std::size_t max_bytes) const override;
    bool WriteFile(const std::filesystem::path& relative,
                   std::span<const std::uint8_t> bytes) override;
    // Hands over the writes that waited for the ones before them; at each frame end.
    void EndFrame() { writer_.EndFrame(); }
    // Until every write so far is in its file (or has failed).
    void WaitForWrites() override { writer_.WaitForWrites(); }

  private:
    std::filesystem::path root_;
    platform::Log& log_;
    // Mutable: a listing waits for the writes under way, so that it shows them.
    mutable FileWriter writer_{"Files", log_};
};

}  // namespace stunt::backends
