// Zip archives come from a download: whatever the bytes, extraction either writes exactly the
// files it reports, inside the destination, or refuses and leaves the destination empty.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <string>

#include "backends/libzip_extractor.h"
#include "fuzz_support.h"
#include "platform/services/log.h"

namespace fs = std::filesystem;
using stunt::fuzz::FuzzCheck;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    stunt::fuzz::ScratchDir scratch;
    const fs::path archive = scratch.path() / "download.zip";
    const fs::path destination = scratch.path() / "out";
    stunt::fuzz::WriteBytes(archive, std::span(data, size));
    fs::create_directory(destination);

    stunt::platform::Log log;
    log.SetSink({});
    stunt::backends::LibzipExtractor extractor(log);
    const auto result = extractor.ExtractTopLevelFiles(archive, destination);

    std::set<std::string> present;
    for (const auto& entry : fs::directory_iterator(destination)) {
        FuzzCheck(entry.is_regular_file() && !entry.is_symlink(), "only plain files are written");
        present.insert(entry.path().filename().string());
    }
    if (!result.ok) {
        FuzzCheck(!result.error.empty(), "a refusal says why");
        FuzzCheck(present.empty(), "a refused archive leaves nothing behind");
        FuzzCheck(result.files.empty(), "a refused archive reports no files");
    } else {
        const std::set<std::string> reported(result.files.begin(), result.files.end());
        FuzzCheck(reported == present, "the files written are exactly those reported");
    }
    // Nothing lands beside the destination either (a name escaping it would show here).
    std::size_t beside = 0;
    for (const auto& entry : fs::directory_iterator(scratch.path())) {
        (void)entry;
        ++beside;
    }
    FuzzCheck(beside == 2, "nothing is written outside the destination");
    return 0;
}
