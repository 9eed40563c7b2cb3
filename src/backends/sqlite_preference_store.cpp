#include "backends/sqlite_preference_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

namespace stunt::backends {
namespace {

int StepAndReset(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc;
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path path, platform::Log& log,
                                             std::chrono::milliseconds busy_timeout)
    : path_(std::move(path)), log_(log), busy_timeout_(busy_timeout) {
    OpenAtStart();
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    Settle();
    if (!dirty_.empty() && (db_ || Reopen())) {
        HandOff();
        Settle();
    }
    if (!dirty_.empty() && !refused_) {
        log_.Error(fmt::format("preferences: {} changes could not be saved to {}", dirty_.size(),
                               path_.string()));
    }
    Close();  // the last connection checkpoints the journal into the file
    if (folder_lock_ >= 0) ::close(folder_lock_);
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
    ++frames_ended_;
    // A commit under way is never waited for: what frames write meanwhile goes out together in
    // the commit after it, handed over at the first frame end that finds it done.
    if (in_flight_) {
        if (!writer_.Finished()) return;
        Settle();
    }
    if (dirty_.empty() && !sync_due_) {
        frames_saved_ = frames_ended_;
        return;
    }
    if (retry_.Waiting()) return;
    if (!db_ && !Reopen()) return;
    HandOff();
}

void SqlitePreferenceStore::Flush() {
    sync_due_ = true;
    if (in_flight_ && !writer_.Finished()) return;  // the next frame end hands it over
    Settle();
    if (!db_ && !Reopen()) return;
    HandOff();
}

void SqlitePreferenceStore::WaitForWrites() {
    Settle();
    if ((!dirty_.empty() || sync_due_) && (db_ || Reopen())) {
        HandOff();
        Settle();
    }
    checkpointer_.WaitIdle();
}

std::size_t SqlitePreferenceStore::DirtyCount() const {
    std::size_t count = dirty_.size();
    if (!in_flight_) return count;
    for (const auto& [node, value] : batch_.rows) {
        if (!node->second.dirty) ++count;
    }
    return count;
}

void SqlitePreferenceStore::HandOff() {
    batch_.rows.clear();
    for (auto* node : dirty_) {
        node->second.dirty = false;
        batch_.rows.emplace_back(node, node->second.value);
    }
    dirty_.clear();
    batch_.sync = sync_due_;
    sync_due_ = false;
    batch_.frames = frames_ended_;
    batch_.ok = false;
    batch_.error.clear();
    in_flight_ = true;
    writer_.Start();
}

// Takes in how the commit under way went, once it has.
void SqlitePreferenceStore::Settle() {
    if (!in_flight_) return;
    writer_.Wait();
    in_flight_ = false;
    if (!batch_.ok) {
        // What was not rewritten since is dirty again, with the value that failed.
        for (auto& [node, value] : batch_.rows) {
            if (node->second.dirty) continue;
            node->second.dirty = true;
            dirty_.push_back(node);
        }
        batch_.rows.clear();
        sync_due_ = sync_due_ || batch_.sync;
        // Reopen on the next try: a connection that failed mid-write is not worth trusting.
        Close();
        ReportFailure(batch_.error);
        return;
    }
    for (auto& [node, value] : batch_.rows) {
        // A deletion now in the file needs no tombstone, unless the key changed again since.
        if (!node->second.dirty && std::holds_alternative<std::monostate>(node->second.value))
            values_.erase(values_.find(node->first));
    }
    batch_.rows.clear();
    frames_saved_ = std::max(frames_saved_, batch_.frames);
    ReportSuccess();
}

// On the writer thread: the batch alone, through the connection it has to itself meanwhile.
void SqlitePreferenceStore::WriteBatch() {
    batch_.ok = true;
    if (!batch_.rows.empty()) {
        int rc = StepAndReset(begin_);
        for (std::size_t i = 0; i < batch_.rows.size() && rc == SQLITE_DONE; ++i) {
            const std::string& key = batch_.rows[i].first->first;
            const Value& value = batch_.rows[i].second;
            sqlite3_stmt* stmt = std::holds_alternative<std::monostate>(value) ? delete_ : upsert_;
            // Keys are bound as parameters: whatever they contain never becomes SQL.
            sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (const auto* i32 = std::get_if<std::int32_t>(&value)) {
                sqlite3_bind_int(stmt, 2, kKindInt);
                sqlite3_bind_int(stmt, 3, *i32);
            } else if (const auto* f = std::get_if<float>(&value)) {
                sqlite3_bind_int(stmt, 2, kKindFloat);
                // SQLite turns a NaN into NULL; binding NULL says so plainly and loads back as
                // NaN.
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
            batch_.ok = false;
            batch_.error =
                fmt::format("cannot save to {}: {}", path_.string(), sqlite3_errmsg(db_));
            if (!sqlite3_get_autocommit(db_)) StepAndReset(rollback_);
            return;
        }
    }
    // A checkpoint syncs the journal and copies it into the database file: with
    // synchronous=NORMAL this is the step that makes every commit so far survive a power cut.
    if (batch_.sync) checkpointer_.Request();
}

void SqlitePreferenceStore::ReportFailure(std::string_view what) {
    if (!failing_) {
        log_.Error(fmt::format("preferences: {}; keeping changes in memory", what));
        failing_ = true;
    }
    retry_.Failed();
}

void SqlitePreferenceStore::ReportSuccess() {
    if (failing_) {
        log_.Info(fmt::format("preferences: saving to {} again", path_.string()));
        failing_ = false;
    }
    retry_.Succeeded();
}

void SqlitePreferenceStore::Close() {
    writer_.Wait();
    checkpointer_.Stop();
    for (sqlite3_stmt** stmt : {&begin_, &commit_, &rollback_, &upsert_, &delete_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

}  // namespace stunt::backends
