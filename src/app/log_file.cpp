#include "app/log_file.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <system_error>

#include "platform/services/log.h"

namespace stunt::app {

void SendLogToFile(platform::Log& log, const std::filesystem::path& data_folder, LogEcho echo) {
    std::error_code ignored;
    std::filesystem::create_directories(data_folder, ignored);
    auto file = std::make_shared<std::ofstream>(data_folder / "stunt.log", std::ios::trunc);
    if (!*file) {
        std::fprintf(stderr, "cannot write the log file in %s\n", data_folder.c_str());
        file.reset();
    }
    // The log calls this under its own lock, so lines from worker threads do not interleave.
    log.SetSink([file, echo](const platform::LogLine& line) {
        const bool error = line.level == platform::LogLevel::Error;
        if (file) {
            *file << (error ? "error: " : "") << line.text << '\n';
            // An error may come just before a crash: it reaches the disk at once.
            if (error) file->flush();
        }
        if (error || echo == LogEcho::Everything || !file)
            std::fprintf(stderr, "%s\n", line.text.c_str());
    });
}

}  // namespace stunt::app
