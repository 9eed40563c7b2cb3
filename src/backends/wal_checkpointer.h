#pragma once

#include <atomic>
#include <filesystem>

#include "backends/background_job.h"

struct sqlite3;

namespace stunt::backends {

// Copies a database's WAL journal back into the file, and syncs both, on a thread of its own: the
// frame thread's commits only append to the journal and never wait for a checkpoint's copying and
// syncing. The frame thread's connection reports the journal's length after each commit (Hook);
// past SQLite's usual threshold the thread runs a passive checkpoint through a connection of its
// own, which never blocks a writer and never takes a frame's commit back. A crash of the game
// loses what it lost before: at most the commit in flight. The thread (a BackgroundJob) starts at
// the first checkpoint due. A checkpoint syncs the journal before copying it, so asking for one
// (Request) is also how everything committed so far is made to survive a power cut.
class WalCheckpointer {
  public:
    // SQLite's own automatic checkpoint threshold, in pages of the journal.
    static constexpr int kCheckpointPages = 1000;
    // A journal this long is started afresh even if the writer must wait for it.
    static constexpr int kCapPages = 16 * kCheckpointPages;

    explicit WalCheckpointer(std::filesystem::path database) : database_(std::move(database)) {}
    ~WalCheckpointer() { Stop(); }
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // For sqlite3_wal_hook on the writing connection, with this object as its argument; it
    // replaces SQLite's automatic checkpoint on that connection.
    static int Hook(void* self, sqlite3* db, const char* name, int pages);
    // A checkpoint soon, whatever the journal's length; never waits for one under way.
    void Request() { job_.Request(); }
    // Until no checkpoint is due or under way, for shutdown and tests.
    void WaitIdle() { job_.Wait(); }
    // Waits for the checkpoints due and under way and closes the thread's connection, so that
    // the writing connection can be the last one (and checkpoint on its close). A later hook
    // starts anew.
    void Stop();
    // Checkpoints the thread has finished, for tests.
    int checkpoints() const { return checkpoints_.load(); }

  private:
    // One checkpoint, as the job's work.
    void Checkpoint();

    const std::filesystem::path database_;
    // The checkpoints' own connection and the journal's length they last saw: used by the job's
    // runs only, and after Stop.
    sqlite3* db_ = nullptr;
    int journal_pages_ = 0;
    std::atomic<int> checkpoints_{0};
    // Last, so that its thread stops before anything it uses goes.
    BackgroundJob job_{[this] { Checkpoint(); }};
};

}  // namespace stunt::backends
