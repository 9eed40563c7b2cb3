#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

// Helpers shared by the fuzz targets. A target that finds its own invariant broken calls
// FuzzCheck, which aborts so that libFuzzer (or the replay driver) reports the input.
namespace stunt::fuzz {

inline void FuzzCheck(bool holds, std::string_view what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz invariant broken: %.*s\n", static_cast<int>(what.size()),
                 what.data());
    std::abort();
}

// A fresh folder per input, removed afterwards. Under $STUNT_FUZZ_TMP, else /dev/shm when it
// is there (millions of small files and syncs are cheap in memory), else the temp folder.
class ScratchDir {
  public:
    ScratchDir() {
        std::error_code ec;
        const char* base = std::getenv("STUNT_FUZZ_TMP");
        std::filesystem::path root;
        if (base && *base) {
            root = base;
        } else if (::access("/dev/shm", W_OK) == 0) {
            root = "/dev/shm";
        } else {
            root = std::filesystem::temp_directory_path(ec);
        }
        std::filesystem::create_directories(root, ec);
        std::string pattern = (root / "stunt-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("stunt fuzz: cannot make a scratch folder");
            std::abort();
        }
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    FuzzCheck(static_cast<bool>(out), "the input could not be written to the scratch folder");
}

}  // namespace stunt::fuzz
