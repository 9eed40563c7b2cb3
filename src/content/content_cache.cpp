#include "content/content_cache.h"

#include <sys/stat.h>

namespace stunt::content {

FileStamp FileStamp::Of(const std::filesystem::path& file) {
    // One stat call: std::filesystem would need two for the size and the time.
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return {};
    FileStamp stamp;
    stamp.exists = true;
    stamp.size = static_cast<std::uintmax_t>(info.st_size);
    stamp.modified =
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return stamp;
}

}  // namespace stunt::content
