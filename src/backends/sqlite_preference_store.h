#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "backends/background_job.h"
#include "backends/retry_backoff.h"
#include "backends/wal_checkpointer.h"
#include "platform/services/log.h"
#include "platform/services/preference_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace stunt::backends {

// The durable preference store: a SQLite database (WAL journal, synchronous=NORMAL).
//
// Reads and writes go to an in-memory map only; a write just marks its key dirty. EndFrame()
// hands the dirty keys to the store's writer thread, which commits them in one transaction while
// the game goes on; the frame thread never waits for a commit. Keys written while a commit is
// under way go out together in the next one, handed over at the first frame end that finds the
// commit done. What this keeps:
//  - the file always holds the state at the end of some frame (or at a Flush), never a part of
//    a frame and never a frame without the ones before it;
//  - a crash of the game loses at most the writes of the frame in progress and of the frames
//    that ended since the last commit finished: at play's pace a commit ends within its frame,
//    so that is the last frame's writes; FramesSaved() tells how far the file is known to be.
// With synchronous=NORMAL commits leave syncing to checkpoints, so a power cut may also roll
// back the commits since the last one (never corrupting the file). Flush() commits too and then
// has the journal checkpointed, which syncs it and copies it into the database file; between
// flushes a thread of the store's own does that whenever the journal has grown long. Neither
// makes the frame wait for the disk.
//
// A file that is not ours, fails its check on open, is empty or is a folder is renamed aside and
// play starts from defaults. When a commit fails (unwritable folder, full disk), the values stay
// in memory, the keys stay dirty, later frames retry, and the log gets one error line per
// failure episode.
//
// A profile the store has not read is never written: writing the defaults over it would lose the
// player's progress. When the file cannot be opened for writing at start, it is read through a
// read-only connection and writes are retried later; when it cannot even be read (a lock held
// past the busy timeout), or another program holds the data folder, the store says so once and
// keeps everything in memory for the rest of the run. Used from the frame thread only; while a
// commit is under way the writer thread alone uses the connection, and the frame thread touches
// it again only after waiting for that commit.
class SqlitePreferenceStore : public platform::PreferenceStore {
  public:
    static constexpr std::chrono::milliseconds kDefaultBusyTimeout{2000};

    SqlitePreferenceStore(std::filesystem::path path, platform::Log& log,
                          std::chrono::milliseconds busy_timeout = kDefaultBusyTimeout);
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
    // Keys written or deleted that are not known to be in the file yet, the commit under way
    // included.
    std::size_t DirtyCount() const;
    // Commits everything written so far, waits for that and for a sync that Flush asked for,
    // and takes in how the commits went. For tools, tests and shutdown.
    void WaitForWrites() override;
    // How many of the frames ended so far are known to have all their writes in the file; a
    // crash keeps at least those. Counted from the store's opening, checked at frame ends.
    std::uint64_t FramesSaved() const { return frames_saved_; }
    // False while what the game writes is not reaching the file: never again in this run once
    // writing was refused, until a commit succeeds while storage fails.
    bool Saving() const { return !refused_ && !failing_; }
    // True once the store has given up writing the file for this run.
    bool WritingRefused() const { return refused_; }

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
    // The kind column: which of the two types a row holds.
    static constexpr int kKindInt = 0;
    static constexpr int kKindFloat = 1;

    template <typename T>
    void Write(std::string_view key, T value);
    const Value* Find(std::string_view key) const;

    void OpenAtStart();
    bool Reopen();
    bool TryOpen(std::string& why);
    bool LockFolder(std::string& why);
    OpenResult OpenExisting(std::string& reason);
    OpenResult CheckHeader(std::string& reason, bool& fresh);
    OpenResult UseJournal(bool fresh, std::string& reason);
    OpenResult Failure(int rc, std::string what, std::string& reason) const;
    OpenResult CheckFailure(int rc, std::string what, std::string& reason) const;
    bool LoadReadOnly(std::string& why);
    bool SetAside(const std::string& reason, std::string& why);
    OpenResult LoadRows(std::string& reason);
    void Refuse(std::string_view why);
    void Close();
    void HandOff();
    void Settle();
    void WriteBatch();
    void ReportFailure(std::string_view what);
    void ReportSuccess();

    std::filesystem::path path_;
    // Checkpoints the journal off the frame thread; stopped before the connection closes.
    WalCheckpointer checkpointer_{path_};
    platform::Log& log_;
    std::chrono::milliseconds busy_timeout_;
    // An exclusive lock on the data folder, held for the run: one game per profile.
    int folder_lock_ = -1;
    bool in_use_ = false;
    // The file's rows are in memory (or there was no file to read).
    bool read_ = false;
    bool refused_ = false;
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
    RetryBackoff retry_;

    // The keys of one commit with their values as handed over; the writer thread reads it only
    // while the commit is under way, the frame thread only between commits (the key strings,
    // which never change, excepted). Nodes are erased only between commits.
    struct Batch {
        std::vector<std::pair<Map::value_type*, Value>> rows;
        bool sync = false;         // Flush asked for the journal to reach storage too
        std::uint64_t frames = 0;  // the frames ended when it was handed over
        bool ok = false;
        std::string error;
    };
    Batch batch_;
    bool in_flight_ = false;
    // Flush asked for a sync that no commit has taken yet.
    bool sync_due_ = false;
    std::uint64_t frames_ended_ = 0;
    std::uint64_t frames_saved_ = 0;
    // Last, so that its thread stops before anything it uses goes.
    BackgroundJob writer_{[this] { WriteBatch(); }};
};

}  // namespace stunt::backends
