#include "backends/wal_checkpointer.h"

#include <sqlite3.h>
#include <cstring>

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

int WalCheckpointer::Hook(void* self, sqlite3* /*db*/, const char* /*name*/, int pages) {
    if (pages >= kCheckpointPages) static_cast<WalCheckpointer*>(self)->Request();
    return SQLITE_OK;
}

void WalCheckpointer::Stop() {
    job_.Stop();
    sqlite3_close(db_);
    db_ = nullptr;
    journal_pages_ = 0;
}

void WalCheckpointer::Checkpoint() {
    if (!db_) db_ = OpenForCheckpoints(database_);
    if (!db_) return;
    // A passive checkpoint copies what was committed when it began; while commits come faster
    // than that (a bot at thousands of frames a second) the journal could grow without end, so
    // past a cap one checkpoint waits for the writer and starts it afresh.
    const int mode =
        journal_pages_ >= kCapPages ? SQLITE_CHECKPOINT_RESTART : SQLITE_CHECKPOINT_PASSIVE;
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, mode, &journal_pages_, nullptr) != SQLITE_OK)
        return;
    ++checkpoints_;
    if (mode == SQLITE_CHECKPOINT_RESTART) journal_pages_ = 0;
}

}  // namespace stunt::backends
