#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/services/log.h"
#include "platform/services/wall_time.h"

// Files the local services keep in the data directory. Nothing here throws; failures come back
// as false with a reason.
namespace stunt::backends {

// Replaces path through a synced temp file and a rename, so a crash leaves the old or the new
// contents, never a torn file. Creates the folder if needed.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents,
                         std::string& error);

// Appends contents; on a failed or short write the file is cut back to its old size, so a retry
// does not leave half a record behind.
bool AppendToFile(const std::filesystem::path& path, std::string_view contents, std::string& error);

enum class DataFileState {
    Absent,      // nothing there: a first run
    Loaded,      // read, parsed and accepted by the caller
    SetAside,    // damaged: renamed beside itself, the caller starts empty
    Unreadable,  // there but could not be read: the caller must not overwrite it
};

// Reads a JSON data file and hands it to take, which copies what it needs and returns "" or
// the reason the contents are unusable (then the caller starts empty and the file is set aside).
DataFileState LoadJsonDataFile(const std::filesystem::path& path, std::string_view service,
                               platform::Log& log,
                               const std::function<std::string(const nlohmann::json&)>& take);

// doc as a JSON data file's text, for a FileWriter (invalid UTF-8 in strings is replaced, never
// thrown on).
std::string JsonDataFileText(const nlohmann::json& doc);

// A file name from settings, to be used inside the data directory only: anything but a plain
// name (empty, ".", "..", a separator, a NUL) is replaced by fallback, with a log line.
std::string PlainFileName(std::string_view name, std::string_view fallback,
                          std::string_view service, platform::Log& log);

// Times are kept in the files as whole milliseconds since 1970 (UTC).
std::int64_t ToUnixMillis(std::chrono::system_clock::time_point t);
// False unless value is an integer whose time the clock can hold.
bool FromUnixMillis(const nlohmann::json& value, std::chrono::system_clock::time_point& out);
// The same for a date the game handles: false outside 0001-01-01 to 9999-12-31.
std::int64_t ToUnixMillis(platform::WallTime t);
bool FromUnixMillis(const nlohmann::json& value, platform::WallTime& out);

}  // namespace stunt::backends
