#include "backends/wal_checkpointer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "sqlite_test_db.h"
#include "support/scratch_dir.h"

namespace stunt::backends {
namespace {

// Commits past the threshold are copied into the database file by the checkpoint thread while
// the writing connection goes on; stopping it leaves the writer the last connection, whose close
// checkpoints the rest, and every row is in the file afterwards.
TEST(WalCheckpointer, CopiesALongJournalIntoTheFileOffTheWritersThread) {
    stunt::testing::ScratchDir dir;
    const std::filesystem::path file = dir.path() / "journal.db";
    WalCheckpointer checkpointer(file);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE t(v BLOB)", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_wal_hook(db, &WalCheckpointer::Hook, &checkpointer);
    const int rows = 3 * WalCheckpointer::kCheckpointPages;  // a page each, at least
    for (int i = 0; i < rows && checkpointer.checkpoints() == 0; ++i)
        ASSERT_EQ(
            sqlite3_exec(db, "INSERT INTO t VALUES (zeroblob(4000))", nullptr, nullptr, nullptr),
            SQLITE_OK);
    for (int wait = 0; wait < 1000 && checkpointer.checkpoints() == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(checkpointer.checkpoints(), 0);
    // The file itself holds pages the thread copied, not only the journal (a new file has two).
    EXPECT_GT(std::filesystem::file_size(file), 100u * 4096u);

    checkpointer.Stop();
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO t VALUES (zeroblob(1))", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    testing::TestDb check(file);
    EXPECT_EQ(check.IntegrityCheck(), "ok");
}

}  // namespace
}  // namespace stunt::backends
