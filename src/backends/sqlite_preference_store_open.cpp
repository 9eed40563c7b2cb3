// The opening half of the preference store: the checks a file must pass, setting damaged files
// aside, reading what a file holds, and the rule that a profile not read is never written.
#include "backends/sqlite_preference_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include <fmt/format.h>

namespace stunt::backends {
namespace {

// application_id tells our file from any other SQLite file; user_version is the layout's version.
constexpr std::int32_t kApplicationId = 0x53545046;  // "STPF"
constexpr std::int32_t kSchemaVersion = 1;
constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A prepared statement that is reset whatever happens to it.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) {
        // NOLINTNEXTLINE(cppcoreguidelines-prefer-member-initializer): it also writes stmt_
        rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return rc_ == SQLITE_OK; }
    int rc() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() {
        rc_ = sqlite3_step(stmt_);
        return rc_;
    }

  private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

// Runs a one-value query; false with rc set on failure.
bool QueryInt(sqlite3* db, const char* sql, std::int64_t& out, int& rc) {
    Statement stmt(db, sql);
    if (!stmt.ok() || stmt.Step() != SQLITE_ROW) {
        rc = stmt.rc() == SQLITE_DONE ? SQLITE_ERROR : stmt.rc();
        return false;
    }
    out = sqlite3_column_int64(stmt.get(), 0);
    return true;
}

// Until a file has passed its checks, closing it must leave it and its journal as they were found
// (by default the last connection checkpoints the journal into the file and deletes it).
void KeepFilesOnClose(sqlite3* db, bool keep) {
    int flag = keep ? 1 : 0;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, flag, nullptr);
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &flag);
}

std::filesystem::path WithSuffix(std::filesystem::path path, std::string_view suffix) {
    path += std::string(suffix);
    return path;
}

bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec) || ec;  // what cannot be looked at may be there
}

bool JournalEmpty(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(WithSuffix(path, "-wal"), ec);
    return ec || size == 0;
}

// An empty file with an empty journal (or none): no progress can be in it.
bool HoldsNothing(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::file_size(path, ec) == 0 && !ec && JournalEmpty(path);
}

// What makes a path no database file at all: a folder, or an empty file with no journal to
// replay (a journal holds a new file's first commits). Empty when it is none of those.
std::string OddFile(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) return "";
    if (fs::is_directory(status)) return "a folder, not a file";
    if (!fs::is_regular_file(status)) return "not a regular file";
    return HoldsNothing(path) ? "an empty file" : "";
}

// The path as a SQLite file address, for opening it with address parameters.
std::string FileAddress(const std::filesystem::path& path) {
    std::error_code ec;
    std::string out = "file:";
    for (unsigned char c : std::filesystem::absolute(path, ec).string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            out += static_cast<char>(c);
        } else {
            out += fmt::format("%{:02X}", c);
        }
    }
    return out;
}

std::filesystem::path FreeAsideName(const std::filesystem::path& path) {
    auto stamp = static_cast<long long>(std::time(nullptr));
    auto aside = WithSuffix(path, fmt::format(".damaged-{}", stamp));
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(aside, ec) ||
                    std::filesystem::exists(WithSuffix(aside, "-wal"), ec);
         ++n) {
        aside = WithSuffix(path, fmt::format(".damaged-{}-{}", stamp, n));
    }
    return aside;
}

}  // namespace

// --- opening ---

void SqlitePreferenceStore::OpenAtStart() {
    std::string why;
    if (TryOpen(why)) {
        read_ = true;
        return;
    }
    std::string unread;
    if (in_use_) {
        // Its progress is shown; saving it is left to the program that holds it.
        LoadReadOnly(unread);
        Refuse(why);
        return;
    }
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec) && !ec) {
        ReportFailure(why);  // nothing to lose: later frames try to create it
        return;
    }
    if (LoadReadOnly(unread)) {
        read_ = true;
        ReportFailure(why);  // later frames retry writing what was read and changed
        return;
    }
    Refuse(fmt::format("cannot read {}: {}", path_.string(), unread.empty() ? why : unread));
}

bool SqlitePreferenceStore::Reopen() {
    if (refused_) return false;
    // An empty file may be this run's own, left by a first open that failed half-way.
    if (!read_ && Exists(path_) && !HoldsNothing(path_)) {
        Refuse(fmt::format("{} appeared after the game started without it", path_.string()));
        return false;
    }
    std::string why;
    if (TryOpen(why)) {
        read_ = true;
        return true;
    }
    if (in_use_) {
        Refuse(why);
    } else {
        ReportFailure(why);
    }
    return false;
}

void SqlitePreferenceStore::Refuse(std::string_view why) {
    refused_ = true;
    Close();
    // Another program may save this profile meanwhile; this run never will.
    if (folder_lock_ >= 0) ::close(folder_lock_);
    folder_lock_ = -1;
    log_.Error(fmt::format(
        "preferences: {}; progress cannot be saved in this run, playing on from memory", why));
}

bool SqlitePreferenceStore::TryOpen(std::string& why) {
    std::error_code ec;
    if (auto folder = path_.parent_path(); !folder.empty()) {
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            why = fmt::format("cannot create {}: {}", folder.string(), ec.message());
            return false;
        }
    }
    if (!LockFolder(why)) return false;
    std::string reason;
    OpenResult result = OpenExisting(reason);
    if (result == OpenResult::Damaged) {
        Close();
        if (!SetAside(reason, why)) return false;
        result = OpenExisting(reason);
    }
    if (result != OpenResult::Ok) {
        Close();
        why = fmt::format("cannot open {}: {}", path_.string(), reason);
        return false;
    }
    return true;
}

// Two games on one profile would interleave their writes: the folder is locked for the run.
bool SqlitePreferenceStore::LockFolder(std::string& why) {
    if (folder_lock_ >= 0) return true;
    const std::filesystem::path folder = path_.has_parent_path() ? path_.parent_path() : ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        in_use_ = fd >= 0 && error == EWOULDBLOCK;
        why = in_use_
                  ? fmt::format("the profile in {} is in use by another program", folder.string())
                  : fmt::format("cannot lock {}: {}", folder.string(),
                                std::generic_category().message(error));
        return false;
    }
    folder_lock_ = fd;
    return true;
}

bool SqlitePreferenceStore::LoadReadOnly(std::string& why) {
    // A folder that takes no new file (read-only, full) has no room for the journal's index; as
    // immutable the file is read as it stands, which is exact while the journal beside it is
    // empty and no other program writes it. A busy file is never read that way.
    const bool may_skip_journal = !in_use_ && JournalEmpty(path_);
    for (bool immutable : {false, true}) {
        if (immutable && !may_skip_journal) break;
        const std::string address = FileAddress(path_) + (immutable ? "?immutable=1" : "");
        int rc = sqlite3_open_v2(
            address.c_str(), &db_,
            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
            nullptr);
        bool fresh = false;
        OpenResult result = OpenResult::Failed;
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db_, static_cast<int>(busy_timeout_.count()));
            result = CheckHeader(why, fresh);
            if (result == OpenResult::Ok && !fresh) result = LoadRows(why);
            rc = sqlite3_extended_errcode(db_);
        } else {
            why = sqlite3_errstr(rc);
        }
        Close();
        if (result == OpenResult::Ok) return true;
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) return false;
    }
    return false;
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::OpenExisting(std::string& reason) {
    auto fail = [&](int rc, std::string what) { return Failure(rc, std::move(what), reason); };
    if (std::string odd = OddFile(path_); !odd.empty()) {
        reason = std::move(odd);
        return OpenResult::Damaged;
    }
    int rc = sqlite3_open_v2(
        path_.c_str(), &db_,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
        nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot open the file");
    // A lock held by another program is waited out briefly, then the open fails.
    sqlite3_busy_timeout(db_, static_cast<int>(busy_timeout_.count()));
    KeepFilesOnClose(db_, true);

    // Check before changing anything: a foreign file is set aside as it was found.
    {
        Statement check(db_, "PRAGMA quick_check");
        if (!check.ok() || check.Step() != SQLITE_ROW)
            return CheckFailure(check.rc(), "unreadable", reason);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        std::string verdict = text ? text : "";
        if (verdict != "ok") {
            // One plain log line: the check's report spans lines and can be long.
            std::replace(verdict.begin(), verdict.end(), '\n', ' ');
            if (verdict.size() > 200) verdict.resize(200);
            reason = "failed its check: " + verdict;
            return OpenResult::Damaged;
        }
    }
    // A header that marks the file read-only (a newer layout) makes it unusable; a file we may
    // not write is left alone.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        const bool format = ::access(path_.c_str(), W_OK) == 0;
        reason = format ? "a read-only file format" : "the file is read-only";
        return format ? OpenResult::Damaged : OpenResult::Failed;
    }
    bool fresh = false;
    if (OpenResult header = CheckHeader(reason, fresh); header != OpenResult::Ok) return header;

    if (OpenResult journal = UseJournal(fresh, reason); journal != OpenResult::Ok) return journal;

    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&upsert_,
         "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
    };
    for (const auto& [stmt, sql] : statements) {
        rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "cannot prepare statements");
    }
    OpenResult loaded = LoadRows(reason);
    if (loaded == OpenResult::Ok) KeepFilesOnClose(db_, false);
    return loaded;
}

// The write-ahead journal, checkpointed by the store's own thread; a new file gets its table.
SqlitePreferenceStore::OpenResult SqlitePreferenceStore::UseJournal(bool fresh,
                                                                    std::string& reason) {
    auto fail = [&](int rc, std::string what) { return Failure(rc, std::move(what), reason); };
    int rc = SQLITE_OK;
    // A new file holds nothing to lose, so it is made without waiting for the disk (four syncs,
    // most of a first start's time): the first checkpoint makes it durable. A power cut before
    // then leaves at worst a damaged empty file, set aside on the next open like any other.
    if (fresh) {
        rc = sqlite3_exec(db_, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "cannot set the sync mode");
    }
    {
        Statement mode(db_, "PRAGMA journal_mode=WAL");
        if (!mode.ok() || mode.Step() != SQLITE_ROW) return fail(mode.rc(), "cannot use a journal");
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
        if (!text || std::string_view(text) != "wal") return fail(SQLITE_ERROR, "no WAL journal");
    }
    // The journal is checkpointed by the store's own thread, not at the end of a frame's commit.
    sqlite3_wal_hook(db_, &WalCheckpointer::Hook, &checkpointer_);
    if (fresh) {
        std::string create = fmt::format(
            "BEGIN IMMEDIATE; {}; PRAGMA application_id={}; PRAGMA user_version={}; COMMIT;",
            kCreateTable, kApplicationId, kSchemaVersion);
        rc = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "cannot create the table");
    }
    // In WAL mode NORMAL never corrupts the file; it only defers the sync to checkpoints.
    rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot set the sync mode");
    return OpenResult::Ok;
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::Failure(int rc, std::string what,
                                                                 std::string& reason) const {
    reason = std::move(what);
    if (db_) reason += fmt::format(" ({})", sqlite3_errmsg(db_));
    return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
}

// The checks run fixed SQL on the file as found: an error there ("unsupported file format", a
// schema that does not parse) comes from the file's contents.
SqlitePreferenceStore::OpenResult SqlitePreferenceStore::CheckFailure(int rc, std::string what,
                                                                      std::string& reason) const {
    const OpenResult result = Failure(rc, std::move(what), reason);
    return (rc & 0xff) == SQLITE_ERROR ? OpenResult::Damaged : result;
}

// Ours, or a new and empty database; anything else is damage.
SqlitePreferenceStore::OpenResult SqlitePreferenceStore::CheckHeader(std::string& reason,
                                                                     bool& fresh) {
    int rc = SQLITE_OK;
    std::int64_t application_id = 0;
    std::int64_t version = 0;
    std::int64_t objects = 0;
    if (!QueryInt(db_, "PRAGMA application_id", application_id, rc) ||
        !QueryInt(db_, "PRAGMA user_version", version, rc) ||
        !QueryInt(db_, "SELECT count(*) FROM sqlite_schema", objects, rc)) {
        return CheckFailure(rc, "unreadable header", reason);
    }
    fresh = application_id == 0 && version == 0 && objects == 0;
    if (fresh) return OpenResult::Ok;
    if (application_id != kApplicationId) {
        reason = "not a preference database";
        return OpenResult::Damaged;
    }
    if (version != kSchemaVersion) {
        reason = fmt::format("unknown layout version {}", version);
        return OpenResult::Damaged;
    }
    // Exactly our one table: nothing else (no trigger, no view) may run on our writes.
    Statement layout(db_, "SELECT count(*) = 1 AND max(sql) = ?1 FROM sqlite_schema");
    if (layout.ok()) sqlite3_bind_text(layout.get(), 1, kCreateTable, -1, SQLITE_STATIC);
    if (!layout.ok() || layout.Step() != SQLITE_ROW)
        return CheckFailure(layout.rc(), "unreadable", reason);
    if (sqlite3_column_int(layout.get(), 0) != 1) {
        reason = "unexpected table layout";
        return OpenResult::Damaged;
    }
    return OpenResult::Ok;
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::LoadRows(std::string& reason) {
    // Rows are checked as they enter; ones that do not fit an int or a float are skipped.
    std::vector<std::pair<std::string, Value>> rows;
    std::size_t skipped = 0;
    Statement select(db_, "SELECT key, kind, value FROM prefs");
    int rc = select.ok() ? select.Step() : select.rc();
    for (; rc == SQLITE_ROW; rc = select.Step()) {
        sqlite3_stmt* row = select.get();
        int kind = sqlite3_column_int(row, 1);
        int type = sqlite3_column_type(row, 2);
        Value value;
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT ||
            sqlite3_column_type(row, 1) != SQLITE_INTEGER) {
            value = std::monostate{};
        } else if (kind == kKindInt && type == SQLITE_INTEGER) {
            std::int64_t stored = sqlite3_column_int64(row, 2);
            if (stored >= INT32_MIN && stored <= INT32_MAX)
                value = static_cast<std::int32_t>(stored);
        } else if (kind == kKindFloat && type == SQLITE_NULL) {
            value = std::numeric_limits<float>::quiet_NaN();
        } else if (kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            double stored = sqlite3_column_double(row, 2);
            if (!std::isfinite(stored) || std::fabs(stored) <= FLT_MAX)
                value = static_cast<float>(stored);
        }
        if (std::holds_alternative<std::monostate>(value)) {
            ++skipped;
            continue;
        }
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, 0));
        std::size_t size = static_cast<std::size_t>(sqlite3_column_bytes(row, 0));
        rows.emplace_back(std::string(bytes ? bytes : "", bytes ? size : 0), value);
    }
    if (rc != SQLITE_DONE) {
        reason = fmt::format("unreadable rows ({})", sqlite3_errmsg(db_));
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    }
    if (skipped > 0) {
        log_.Error(
            fmt::format("preferences: skipped {} malformed rows in {}", skipped, path_.string()));
    }
    // What the game wrote while the file was out of reach is newer than the file.
    for (auto& [key, value] : rows)
        values_.try_emplace(std::move(key), Entry{value, false});
    return OpenResult::Ok;
}

bool SqlitePreferenceStore::SetAside(const std::string& reason, std::string& why) {
    auto aside = FreeAsideName(path_);
    std::error_code ec;
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
        why = fmt::format("cannot use {} ({}) nor set it aside: {}", path_.string(), reason,
                          ec.message());
        return false;
    }
    // An old journal next to a fresh file would be replayed into it: move it too, or remove it.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        auto from = WithSuffix(path_, suffix);
        if (!std::filesystem::exists(from, ec)) continue;
        std::filesystem::rename(from, WithSuffix(aside, suffix), ec);
        if (ec) std::filesystem::remove(from, ec);
        if (ec) {
            why = fmt::format("cannot remove {}: {}", from.string(), ec.message());
            return false;
        }
    }
    log_.Error(
        fmt::format("preferences: cannot use {} ({}); set aside as {}, starting from defaults",
                    path_.string(), reason, aside.filename().string()));
    return true;
}

}  // namespace stunt::backends
