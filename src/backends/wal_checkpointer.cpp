#include "backends/wal_checkpointer.h"

#include <sqlite3.h>
#include <cstring>
#include <system_error>

namespace stunt::backends {
namespace {

// A checkpoint that meets a lock skips what it cannot copy and runs again at the next commit.
constexpr int kBusyMilliseconds = 100;

sqlite3* OpenForCheckpoints(const std::filesystem::path& database) {
    sqlite3* db = nullptr;
    // Never creates the file: the writing connection made it and set up its journal.
    const int rc = sqlite3_open_v2(database.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyMilliseconds);
    // A connection learns that the file keeps a WAL journal when it first reads it; until then a
    // checkpoint does nothing.
    bool wal = false;
    sqlite3_exec(
        db, "PRAGMA journal_mode",
        [](void* out, int columns, char** values, char**) {
            *static_cast<bool*>(out) =
                columns == 1 && values[0] && std::strcmp(values[0], "wal") == 0;
            return 0;
        },
        &wal, nullptr);
    if (!wal) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

}  // namespace

int WalCheckpointer::Hook(void* self, sqlite3* db, const char* /*name*/, int pages) {
    static_cast<WalCheckpointer*>(self)->Grown(db, pages);
    return SQLITE_OK;
}

void WalCheckpointer::Grown(sqlite3* writer, int pages) {
    if (pages >= kCheckpointPages) Request(writer);
}

void WalCheckpointer::Request(sqlite3* writer) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!without_thread_) {
            due_ = true;
            if (!thread_.joinable()) without_thread_ = !StartThread();
            if (!without_thread_) {
                wake_.notify_one();
                return;
            }
        }
    }
    // Where no thread can start (a browser page), the writer checkpoints as SQLite itself would.
    if (sqlite3_wal_checkpoint_v2(writer, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) ==
        SQLITE_OK)
        ++checkpoints_;
}

bool WalCheckpointer::StartThread() {
    try {
        thread_ = std::thread(&WalCheckpointer::Run, this);
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

void WalCheckpointer::WaitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !thread_.joinable() || (!due_ && !busy_); });
}

void WalCheckpointer::Stop() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable()) return;
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
    const std::lock_guard<std::mutex> lock(mutex_);
    thread_ = std::thread();
    stop_ = false;
    due_ = false;
    idle_.notify_all();
}

void WalCheckpointer::Run() {
    sqlite3* db = nullptr;
    int journal_pages = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return due_ || stop_; });
        if (stop_) break;
        due_ = false;
        busy_ = true;
        lock.unlock();
        if (!db) db = OpenForCheckpoints(database_);
        // A passive checkpoint copies what was committed when it began; while commits come
        // faster than that (a bot at thousands of frames a second) the journal could grow
        // without end, so past a cap one checkpoint waits for the writer and starts it afresh.
        const int mode =
            journal_pages >= kCapPages ? SQLITE_CHECKPOINT_RESTART : SQLITE_CHECKPOINT_PASSIVE;
        if (db &&
            sqlite3_wal_checkpoint_v2(db, nullptr, mode, &journal_pages, nullptr) == SQLITE_OK) {
            ++checkpoints_;
            if (mode == SQLITE_CHECKPOINT_RESTART) journal_pages = 0;
        }
        lock.lock();
        busy_ = false;
        idle_.notify_all();
    }
    lock.unlock();
    sqlite3_close(db);
}

}  // namespace stunt::backends
