#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/log.h"
#include "platform/preference_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace stunt::backends {

// The durable preference store: a SQLite database (WAL journal, synchronous=NORMAL).
//
// Reads and writes go to an in-memory map only; a write just marks its key dirty. EndFrame()
// writes the frame's dirty keys in one transaction, so a crash of the game loses at most the frame
// in flight and SQLite's journal keeps the file whole. NORMAL leaves syncing to checkpoints, so a
// power cut may also roll back the commits since the last one (never corrupting the file).
// Flush() commits and then checkpoints the journal into the database file, syncing both.
//
// A file that is not ours or fails its check on open is renamed aside and play starts from
// defaults. When the database cannot be opened or a commit fails (unwritable folder, full disk),
// the values stay in memory, the dirty keys stay dirty, later frames retry, and the log gets one
// error line per failure episode. Used from the frame thread only.
class SqlitePreferenceStore : public platform::PreferenceStore {
  public:
    SqlitePreferenceStore(std::filesystem::path path, platform::Log& log);
    ~SqlitePreferenceStore() override;

    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    void SetInt(std::string_view key, std::int32_t value) override;
    std::int32_t GetInt(std::string_view key, std::int32_t absent = 0) const override;
    void SetFloat(std::string_view key, float value) override;
    float GetFloat(std::string_view key, float absent = 0.0f) const override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void EndFrame() override;
    void Flush() override;

    const std::filesystem::path& path() const { return path_; }
    // False while the database could not be opened (the store then runs from memory).
    bool IsOpen() const { return db_ != nullptr; }
    // Keys written or deleted since the last successful commit.
    std::size_t DirtyCount() const { return dirty_.size(); }

  private:
    // monostate marks a deleted key whose deletion has not been committed yet.
    using Value = std::variant<std::monostate, std::int32_t, float>;
    struct Entry {
        Value value;
        bool dirty = false;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };
    using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

    enum class OpenResult { Ok, Damaged, Failed };

    template <typename T>
    void Write(std::string_view key, T value);
    const Value* Find(std::string_view key) const;

    bool TryOpen();
    OpenResult OpenExisting(std::string& reason);
    bool SetAside(const std::string& reason);
    OpenResult LoadRows(std::string& reason);
    void Close();
    bool Commit();
    void ReportFailure(std::string_view what);
    void ReportSuccess();
    void ScheduleRetry();

    std::filesystem::path path_;
    platform::Log& log_;
    Map values_;
    // Node pointers stay valid across rehashing, unlike iterators.
    std::vector<Map::value_type*> dirty_;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;

    // One error line per failure episode; retries back off up to about a second of frames.
    bool failing_ = false;
    int retry_delay_frames_ = 0;
    int frames_until_retry_ = 0;
};

}  // namespace stunt::backends
