#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace stunt::content {

// What a cache knows of a file it read: another size or modification time, or the file coming
// or going, makes it another file.
struct FileStamp {
    bool exists = false;
    std::uintmax_t size = 0;
    std::int64_t modified = 0;  // nanoseconds of the file clock

    static FileStamp Of(const std::filesystem::path& file);
    bool operator==(const FileStamp&) const = default;
};

// Parsed content kept between scene builds: a value is loaded again only when one of the files
// it was made from has changed, so every build sees what the files hold now without parsing
// them each time. Safe to use from several threads.
template <typename T>
class ContentCache {
  public:
    // `load` makes the value and names every file it read (also those it found missing).
    using Loader = std::function<T(std::vector<std::filesystem::path>& read)>;

    std::shared_ptr<const T> Get(const std::string& key, const Loader& load) {
        const std::lock_guard<std::mutex> lock(mutex_);
        auto it = entries_.find(key);
        if (it != entries_.end() && Fresh(it->second)) return it->second.value;
        std::vector<std::filesystem::path> read;
        Entry entry;
        entry.value = std::make_shared<const T>(load(read));
        for (auto& file : read) {
            const FileStamp stamp = FileStamp::Of(file);
            entry.sources.emplace_back(std::move(file), stamp);
        }
        return (entries_[key] = std::move(entry)).value;
    }

  private:
    struct Entry {
        std::shared_ptr<const T> value;
        std::vector<std::pair<std::filesystem::path, FileStamp>> sources;
    };
    static bool Fresh(const Entry& entry) {
        for (const auto& [file, stamp] : entry.sources) {
            if (!(FileStamp::Of(file) == stamp)) return false;
        }
        return true;
    }

    std::mutex mutex_;
    std::map<std::string, Entry> entries_;
};

}  // namespace stunt::content
