#include "backends/libzip_extractor.h"

#include <sys/stat.h>
#include <zip.h>

#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "backends/shared_library.h"
#include "platform/services/file_system.h"
#include "platform/services/log.h"

namespace stunt::backends {
namespace fs = std::filesystem;
namespace {

// libzip, opened at the first archive: the libraries behind it (a cryptography library among
// them) were a good part of a headless command's start, and most runs never see an archive.
// The functions it calls, each named once.
// clang-format off
#define STUNT_ZIP_FUNCTIONS(X)                                                          \
    X(discard) X(fclose) X(file_get_external_attributes) X(get_name) X(fread)         \
    X(file_strerror) X(stat_init) X(stat_index) X(fopen_index) X(strerror) X(open)    \
    X(error_init_with_code) X(error_strerror) X(error_fini) X(get_num_entries)
// clang-format on

struct ZipLibrary {
// A member is named by the argument, which cannot be parenthesised.
#define STUNT_ZIP_SLOT(name) \
    decltype(&zip_##name) name = nullptr;  // NOLINT(bugprone-macro-parentheses)
    STUNT_ZIP_FUNCTIONS(STUNT_ZIP_SLOT)
#undef STUNT_ZIP_SLOT
};

// An error text, empty when every function was found.
std::string BindZipLibrary([[maybe_unused]] void* library, ZipLibrary& lib) {
#ifdef __EMSCRIPTEN__
    // The browser build links libzip into the page: there is no loader to open it with.
#define STUNT_ZIP_BIND(name) lib.name = &zip_##name;
    STUNT_ZIP_FUNCTIONS(STUNT_ZIP_BIND)
#undef STUNT_ZIP_BIND
    return "";
#else
    bool found = true;
#define STUNT_ZIP_BIND(name) found = SharedLibrary::Bind(library, lib.name, "zip_" #name) && found;
    STUNT_ZIP_FUNCTIONS(STUNT_ZIP_BIND)
#undef STUNT_ZIP_BIND
    if (!found) return "libzip.so.4 is too old (a function is missing)";
    return "";
#endif
}

LazyLibrary<ZipLibrary> g_zip("libzip.so.4", &BindZipLibrary);

// Only reached once g_zip.Load succeeded.
const ZipLibrary& Zip() {
    return *g_zip;
}

constexpr std::size_t kMaxNameBytes = 200;  // leaves room for the temporary name's suffix

struct ArchiveCloser {
    void operator()(zip_t* archive) const { Zip().discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* file) const { Zip().fclose(file); }
};

enum class EntryKind { File, Skip };

// Every entry is checked, nested ones too: a hostile name anywhere means a hostile archive.
// Returns the refusal reason, or nothing with the kind of the entry.
std::optional<std::string> CheckName(std::string_view name, EntryKind& kind) {
    if (name.empty()) return "an entry without a name";
    if (name.size() > kMaxNameBytes) return "an entry name longer than 200 bytes";
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) return "an entry name with control characters";
    }
    if (name.front() == '/') return "an absolute entry name";
    if (name.find('\\') != std::string_view::npos) return "an entry name with a backslash";
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
        return "an entry name with a drive prefix";
    }
    std::string_view rest = name;
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (part == "..") return "an entry name with '..'";
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    // "a.png" is written; "folder/", "folder/a.png", "./a.png" and "." are not.
    const bool top_level_file = name.find('/') == std::string_view::npos && name != ".";
    kind = top_level_file ? EntryKind::File : EntryKind::Skip;
    return std::nullopt;
}

// Links and devices are refused; folders and plain files pass. Only Unix-made archives carry a
// file type (in the high 16 bits of the external attributes).
std::optional<std::string> CheckType(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (Zip().file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) {
        return "unreadable entry attributes";
    }
    if (system != ZIP_OPSYS_UNIX) return std::nullopt;
    const mode_t type = static_cast<mode_t>(attributes >> 16) & S_IFMT;
    if (type == S_IFLNK) return "a symbolic link";
    if (type != 0 && type != S_IFREG && type != S_IFDIR) return "a special file";
    return std::nullopt;
}

struct Extraction {
    platform::ExtractResult result;
    std::vector<std::unique_ptr<platform::AtomicFile>> staged;

    platform::ExtractResult Refuse(std::string reason) {
        result.ok = false;
        result.error = std::move(reason);
        return std::move(result);
    }
};

struct FileEntry {
    zip_uint64_t index;
    std::string name;
};

// The archive being read, and what each pass needs of it. A pass returns the reason it refuses
// the archive, or nothing.
struct Source {
    zip_t* archive;
    const fs::path& path;
    const fs::path& destination;
    std::uint64_t bytes;  // of the archive file
    platform::Log& log;
};

// First pass: names and types of every entry, before anything is written.
std::optional<std::string> ListFiles(const Source& in, zip_uint64_t count, Extraction& x,
                                     std::vector<FileEntry>& files) {
    std::error_code ec;
    const fs::path archive_canonical = fs::weakly_canonical(in.path, ec);
    for (zip_uint64_t i = 0; i < count; ++i) {
        // The name as it would be written (old archives' names are converted to UTF-8).
        const char* entry_name = Zip().get_name(in.archive, i, ZIP_FL_ENC_GUESS);
        if (!entry_name) return fmt::format("entry {} has no readable name", i);
        const std::string_view name = entry_name;
        EntryKind kind = EntryKind::Skip;
        if (auto why = CheckName(name, kind)) {
            return fmt::format("{}: {}", *why, platform::MaskedForLog(name, kMaxNameBytes));
        }
        if (auto why = CheckType(in.archive, i)) return fmt::format("{}: {}", *why, name);
        if (kind == EntryKind::Skip) {
            if (name.back() != '/') {
                in.log.Info(fmt::format("zip {}: skipped {} (inside a folder)",
                                        in.path.filename().string(), name));
                x.result.skipped.emplace_back(name);
            }
            continue;
        }
        if (in.destination / name == archive_canonical) {
            // Writing it would replace the archive being read, whose presence means "installed".
            in.log.Info(fmt::format("zip {}: skipped {} (the archive's own name)",
                                    in.path.filename().string(), name));
            x.result.skipped.emplace_back(name);
            continue;
        }
        files.push_back({i, std::string(name)});
    }
    return std::nullopt;
}

// The entry's claimed sizes, checked only to fail fast; the counts while copying are what hold.
std::optional<std::string> CheckClaims(const zip_stat_t& stat, const std::string& name,
                                       std::uint64_t archive_bytes,
                                       const platform::ZipLimits& limits) {
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
        return "an encrypted entry: " + name;
    }
    if (!(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE)) {
        return "an entry without sizes: " + name;
    }
    if (stat.size > limits.max_entry_bytes) {
        return fmt::format("{} would be {} bytes, more than {}", name, stat.size,
                           limits.max_entry_bytes);
    }
    if (stat.comp_size > archive_bytes) return "an entry larger than its archive: " + name;
    return std::nullopt;
}

// Decompresses one entry into its temporary file, counting the bytes that really come out;
// `total` counts those of every entry so far.
std::optional<std::string> CopyOut(zip_file_t* entry, platform::AtomicFile& file,
                                   const zip_stat_t& stat, const std::string& name,
                                   const platform::ZipLimits& limits, std::vector<char>& buffer,
                                   std::uint64_t& total) {
    std::uint64_t produced = 0;
    for (;;) {
        const zip_int64_t got = Zip().fread(entry, buffer.data(), buffer.size());
        if (got < 0) return fmt::format("{} is damaged: {}", name, Zip().file_strerror(entry));
        if (got == 0) break;
        produced += static_cast<std::uint64_t>(got);
        total += static_cast<std::uint64_t>(got);
        if (produced > stat.size) return fmt::format("{} holds more than its header says", name);
        if (produced > limits.max_entry_bytes) {
            return fmt::format("{} is larger than {} bytes", name, limits.max_entry_bytes);
        }
        if (total > limits.max_total_bytes) {
            return fmt::format("the files are larger than {} bytes in all", limits.max_total_bytes);
        }
        if (limits.max_ratio > 0 && produced > limits.ratio_floor_bytes &&
            produced / limits.max_ratio > stat.comp_size) {
            return fmt::format("{} is compressed more than {} to 1 (a zip bomb?)", name,
                               limits.max_ratio);
        }
        if (!file.Write(buffer.data(), static_cast<std::size_t>(got))) return file.error();
    }
    if (produced != stat.size) return fmt::format("{} is shorter than its header says", name);
    return std::nullopt;
}

// Second pass: every listed file into a temporary file beside its target.
std::optional<std::string> StageFiles(const Source& in, const std::vector<FileEntry>& files,
                                      const platform::ZipLimits& limits, Extraction& x) {
    std::uint64_t total = 0;
    std::vector<char> buffer(std::size_t{64} * 1024);
    for (const auto& [index, name] : files) {
        zip_stat_t stat;
        Zip().stat_init(&stat);
        if (Zip().stat_index(in.archive, index, 0, &stat) != 0) {
            return fmt::format("entry {} is unreadable", index);
        }
        if (auto why = CheckClaims(stat, name, in.bytes, limits)) return why;
        std::unique_ptr<zip_file_t, EntryCloser> entry(Zip().fopen_index(in.archive, index, 0));
        if (!entry) return fmt::format("cannot read {}: {}", name, Zip().strerror(in.archive));
        auto file = std::make_unique<platform::AtomicFile>(in.destination / name);
        if (!file->is_open()) return file->error();
        if (auto why = CopyOut(entry.get(), *file, stat, name, limits, buffer, total)) return why;
        if (!file->Finish()) return file->error();
        x.staged.push_back(std::move(file));
        x.result.files.push_back(name);
    }
    return std::nullopt;
}

// Everything was read and checked: put the files in place, or none of them.
std::optional<std::string> CommitFiles(Extraction& x) {
    std::error_code ec;
    for (std::size_t i = 0; i < x.staged.size(); ++i) {
        if (!x.staged[i]->Commit()) {
            const std::string reason = x.staged[i]->error();
            for (std::size_t done = 0; done < i; ++done)
                fs::remove(x.staged[done]->target(), ec);
            return reason;
        }
    }
    x.staged.clear();
    return std::nullopt;
}

}  // namespace

LibzipExtractor::LibzipExtractor(platform::Log& log, platform::ZipLimits limits)
    : log_(log), limits_(limits) {}

platform::ExtractResult LibzipExtractor::ExtractTopLevelFiles(const fs::path& archive_path,
                                                              const fs::path& destination_dir) {
    Extraction x;
    auto refuse = [&](std::string reason) {
        log_.Error(fmt::format("zip {} refused: {}", archive_path.string(), reason));
        // Dropping the staged files removes their temporary names; nothing was renamed yet.
        x.staged.clear();
        x.result.files.clear();
        return x.Refuse(std::move(reason));
    };

    std::error_code ec;
    const fs::path destination = fs::weakly_canonical(destination_dir, ec);
    if (ec || !fs::is_directory(destination, ec)) {
        return refuse(fmt::format("the destination {} is not a folder", destination_dir.string()));
    }
    const auto archive_bytes = fs::file_size(archive_path, ec);
    if (ec) return refuse("cannot read the archive: " + ec.message());

    if (std::string why; !g_zip.Load(why)) return refuse("zip archives cannot be read: " + why);
    int open_error = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(
        Zip().open(archive_path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &open_error));
    if (!archive) {
        zip_error_t error;
        Zip().error_init_with_code(&error, open_error);
        std::string text = Zip().error_strerror(&error);
        Zip().error_fini(&error);
        return refuse("not a readable zip archive: " + text);
    }

    const zip_int64_t count = Zip().get_num_entries(archive.get(), 0);
    if (count < 0) return refuse("unreadable entry list");
    if (static_cast<zip_uint64_t>(count) > limits_.max_entries) {
        return refuse(fmt::format("{} entries, more than {}", count, limits_.max_entries));
    }

    const Source in{archive.get(), archive_path, destination, archive_bytes, log_};
    std::vector<FileEntry> files;
    if (auto why = ListFiles(in, static_cast<zip_uint64_t>(count), x, files)) return refuse(*why);
    if (auto why = StageFiles(in, files, limits_, x)) return refuse(*why);
    if (auto why = CommitFiles(x)) return refuse(*why);
    log_.Info(fmt::format("zip {}: extracted {} file(s)", archive_path.filename().string(),
                          x.result.files.size()));
    x.result.ok = true;
    return std::move(x.result);
}

}  // namespace stunt::backends
