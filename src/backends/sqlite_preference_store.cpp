#include "backends/sqlite_preference_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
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
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
// About a second of frames between retries once a failure has repeated a few times.
constexpr int kMaxRetryDelayFrames = 64;

bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A prepared statement that is reset whatever happens to it.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) {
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

int StepAndReset(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc;
}

std::filesystem::path WithSuffix(std::filesystem::path path, std::string_view suffix) {
    path += std::string(suffix);
    return path;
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

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path path, platform::Log& log)
    : path_(std::move(path)), log_(log) {
    TryOpen();
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    if (!dirty_.empty() && (db_ || TryOpen())) Commit();
    if (!dirty_.empty()) {
        log_.Error(fmt::format("preferences: {} changes could not be saved to {}", dirty_.size(),
                               path_.string()));
    }
    Close();  // the last connection checkpoints the journal into the file
}

// --- the frame thread's side: memory only ---

template <typename T>
void SqlitePreferenceStore::Write(std::string_view key, T value) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.try_emplace(std::string(key)).first;
    it->second.value.template emplace<T>(value);
    if (!it->second.dirty) {
        it->second.dirty = true;
        dirty_.push_back(&*it);
    }
}

const SqlitePreferenceStore::Value* SqlitePreferenceStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second.value;
}

void SqlitePreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    Write(key, value);
}

void SqlitePreferenceStore::SetFloat(std::string_view key, float value) {
    Write(key, value);
}

std::int32_t SqlitePreferenceStore::GetInt(std::string_view key, std::int32_t absent) const {
    const Value* value = Find(key);
    const auto* stored = value ? std::get_if<std::int32_t>(value) : nullptr;
    return stored ? *stored : absent;
}

float SqlitePreferenceStore::GetFloat(std::string_view key, float absent) const {
    const Value* value = Find(key);
    const auto* stored = value ? std::get_if<float>(value) : nullptr;
    return stored ? *stored : absent;
}

bool SqlitePreferenceStore::HasKey(std::string_view key) const {
    const Value* value = Find(key);
    return value && !std::holds_alternative<std::monostate>(*value);
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
    // A key that was never stored needs no tombstone.
    if (!values_.contains(key)) return;
    Write(key, std::monostate{});
}

// --- writing out ---

void SqlitePreferenceStore::EndFrame() {
    if (dirty_.empty()) return;
    if (frames_until_retry_ > 0) {
        --frames_until_retry_;
        return;
    }
    if (!db_ && !TryOpen()) return;
    if (Commit()) ReportSuccess();
}

void SqlitePreferenceStore::Flush() {
    if (!db_ && !TryOpen()) return;
    if (!dirty_.empty() && !Commit()) return;
    // A checkpoint syncs the journal, copies it into the database file and syncs that: with
    // synchronous=NORMAL this is the step that makes every commit so far survive a power cut.
    // TRUNCATE also leaves an empty journal behind on quit.
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        ReportFailure(fmt::format("cannot sync {}: {}", path_.string(), sqlite3_errmsg(db_)));
        return;
    }
    ReportSuccess();
}

bool SqlitePreferenceStore::Commit() {
    int rc = StepAndReset(begin_);
    for (std::size_t i = 0; i < dirty_.size() && rc == SQLITE_DONE; ++i) {
        const std::string& key = dirty_[i]->first;
        const Value& value = dirty_[i]->second.value;
        sqlite3_stmt* stmt = std::holds_alternative<std::monostate>(value) ? delete_ : upsert_;
        // Keys are bound as parameters: whatever they contain never becomes SQL.
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const auto* i32 = std::get_if<std::int32_t>(&value)) {
            sqlite3_bind_int(stmt, 2, kKindInt);
            sqlite3_bind_int(stmt, 3, *i32);
        } else if (const auto* f = std::get_if<float>(&value)) {
            sqlite3_bind_int(stmt, 2, kKindFloat);
            // SQLite turns a NaN into NULL; binding NULL says so plainly and loads back as NaN.
            if (std::isnan(*f)) {
                sqlite3_bind_null(stmt, 3);
            } else {
                sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
            }
        }
        rc = StepAndReset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    if (rc == SQLITE_DONE) rc = StepAndReset(commit_);
    if (rc != SQLITE_DONE) {
        std::string message = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) StepAndReset(rollback_);
        // Reopen on the next try: a connection that failed mid-write is not worth trusting.
        Close();
        ReportFailure(fmt::format("cannot save to {}: {}", path_.string(), message));
        return false;
    }
    for (auto* node : dirty_) {
        node->second.dirty = false;
        if (std::holds_alternative<std::monostate>(node->second.value)) {
            values_.erase(values_.find(node->first));
        }
    }
    dirty_.clear();
    return true;
}

void SqlitePreferenceStore::ReportFailure(std::string_view what) {
    if (!failing_) {
        log_.Error(fmt::format("preferences: {}; keeping changes in memory", what));
        failing_ = true;
    }
    ScheduleRetry();
}

void SqlitePreferenceStore::ReportSuccess() {
    if (failing_) {
        log_.Info(fmt::format("preferences: saving to {} again", path_.string()));
        failing_ = false;
    }
    retry_delay_frames_ = 0;
    frames_until_retry_ = 0;
}

void SqlitePreferenceStore::ScheduleRetry() {
    retry_delay_frames_ = std::clamp(retry_delay_frames_ * 2, 1, kMaxRetryDelayFrames);
    frames_until_retry_ = retry_delay_frames_;
}

// --- opening ---

bool SqlitePreferenceStore::TryOpen() {
    std::error_code ec;
    if (auto folder = path_.parent_path(); !folder.empty()) {
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            ReportFailure(fmt::format("cannot create {}: {}", folder.string(), ec.message()));
            return false;
        }
    }
    std::string reason;
    OpenResult result = OpenExisting(reason);
    if (result == OpenResult::Damaged) {
        Close();
        if (!SetAside(reason)) return false;
        result = OpenExisting(reason);
    }
    if (result != OpenResult::Ok) {
        Close();
        ReportFailure(fmt::format("cannot open {}: {}", path_.string(), reason));
        return false;
    }
    return true;
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::OpenExisting(std::string& reason) {
    auto fail = [&](int rc, std::string what) {
        reason = std::move(what);
        if (db_) reason += fmt::format(" ({})", sqlite3_errmsg(db_));
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    };
    // The checks below run fixed SQL on the file as found: an error there ("unsupported file
    // format", a schema that does not parse) comes from the file's contents.
    auto check_failed = [&](int rc, std::string what) {
        const OpenResult result = fail(rc, std::move(what));
        return (rc & 0xff) == SQLITE_ERROR ? OpenResult::Damaged : result;
    };
    int rc = sqlite3_open_v2(
        path_.c_str(), &db_,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
        nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot open the file");
    KeepFilesOnClose(db_, true);

    // Check before changing anything: a foreign file is set aside as it was found.
    {
        Statement check(db_, "PRAGMA quick_check");
        if (!check.ok() || check.Step() != SQLITE_ROW)
            return check_failed(check.rc(), "unreadable");
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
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
    if (sqlite3_db_readonly(db_, "main") == 1 && ::access(path_.c_str(), W_OK) == 0) {
        reason = "a read-only file format";
        return OpenResult::Damaged;
    }
    std::int64_t application_id = 0;
    std::int64_t version = 0;
    std::int64_t objects = 0;
    if (!QueryInt(db_, "PRAGMA application_id", application_id, rc) ||
        !QueryInt(db_, "PRAGMA user_version", version, rc) ||
        !QueryInt(db_, "SELECT count(*) FROM sqlite_schema", objects, rc)) {
        return check_failed(rc, "unreadable header");
    }
    const bool fresh = application_id == 0 && version == 0 && objects == 0;
    if (!fresh) {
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
            return check_failed(layout.rc(), "unreadable");
        if (sqlite3_column_int(layout.get(), 0) != 1) {
            reason = "unexpected table layout";
            return OpenResult::Damaged;
        }
    }

    {
        Statement mode(db_, "PRAGMA journal_mode=WAL");
        if (!mode.ok() || mode.Step() != SQLITE_ROW) return fail(mode.rc(), "cannot use a journal");
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
        if (!text || std::string_view(text) != "wal") return fail(SQLITE_ERROR, "no WAL journal");
    }
    // In WAL mode NORMAL never corrupts the file; it only defers the sync to checkpoints.
    rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot set the sync mode");
    if (fresh) {
        std::string create = fmt::format(
            "BEGIN IMMEDIATE; {}; PRAGMA application_id={}; PRAGMA user_version={}; COMMIT;",
            kCreateTable, kApplicationId, kSchemaVersion);
        rc = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "cannot create the table");
    }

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
        auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, 0));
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

bool SqlitePreferenceStore::SetAside(const std::string& reason) {
    auto aside = FreeAsideName(path_);
    std::error_code ec;
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
        ReportFailure(fmt::format("cannot use {} ({}) nor set it aside: {}", path_.string(), reason,
                                  ec.message()));
        return false;
    }
    // An old journal next to a fresh file would be replayed into it: move it too, or remove it.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        auto from = WithSuffix(path_, suffix);
        if (!std::filesystem::exists(from, ec)) continue;
        std::filesystem::rename(from, WithSuffix(aside, suffix), ec);
        if (ec) std::filesystem::remove(from, ec);
        if (ec) {
            ReportFailure(fmt::format("cannot remove {}: {}", from.string(), ec.message()));
            return false;
        }
    }
    log_.Error(
        fmt::format("preferences: cannot use {} ({}); set aside as {}, starting from defaults",
                    path_.string(), reason, aside.filename().string()));
    return true;
}

void SqlitePreferenceStore::Close() {
    for (sqlite3_stmt** stmt : {&begin_, &commit_, &rollback_, &upsert_, &delete_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

}  // namespace stunt::backends
