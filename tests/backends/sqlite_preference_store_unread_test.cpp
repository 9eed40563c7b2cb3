// A profile the store could not read when the game started is never written over: every way the
// file can be out of reach at start ends with the player's values still in it.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backends/file_size_limit.h"
#include "backends/sqlite_preference_store.h"
#include "backends/sqlite_test_db.h"
#include "support/scratch_dir.h"

namespace stunt::backends {
namespace {

namespace fs = std::filesystem;
using stunt::testing::ScratchDir;
using testing::FileSizeLimit;
using testing::TestDb;

constexpr std::chrono::milliseconds kShortWait{100};

class UnreadProfileTest : public ::testing::Test {
  protected:
    UnreadProfileTest() {
        log_.SetSink({});
        fs::create_directories(folder());
        platform::Log log;
        log.SetSink({});
        SqlitePreferenceStore store(db(), log);
        store.SetInt("Cash", 50000);
        store.SetInt("Level", 19);
        store.Flush();
    }

    fs::path folder() const { return dir_.path() / "profile"; }
    fs::path db() const { return folder() / "preferences.db"; }

    // What a fresh game does with a profile it takes for new: it writes the defaults.
    static void PlayAFewFrames(SqlitePreferenceStore& store) {
        store.SetInt("Cash", 500);
        store.SetInt("Stars 1", 3);
        for (int frame = 0; frame < 200; ++frame) {
            store.EndFrame();
            store.WaitForWrites();
        }
        store.Flush();
    }

    void ExpectOriginalValues() {
        TestDb raw(db());
        auto rows = raw.Dump();
        EXPECT_EQ(rows["Cash"], "0:50000");
        EXPECT_EQ(rows["Level"], "0:19");
        EXPECT_EQ(raw.IntegrityCheck(), "ok");
    }

    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& line : log_.Lines()) {
            if (line.level == platform::LogLevel::Error) out.push_back(line.text);
        }
        return out;
    }

    ScratchDir dir_;
    platform::Log log_;
};

// Runs a game in a child process that permissions hold back: as root, under the nobody user.
// Returns the child's exit status.
int RunUnprivileged(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
        _exit(body());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The child's verdict: 0 when it read the profile, kept on saying it cannot save and played on.
int ReadAndPlayWithoutSaving(const fs::path& path) {
    platform::Log log;
    log.SetSink({});
    SqlitePreferenceStore store(path, log);
    if (store.GetInt("Cash") != 50000 || store.GetInt("Level") != 19) return 1;
    if (store.Saving()) return 2;
    store.SetInt("Level", 20);
    for (int frame = 0; frame < 200; ++frame) {
        store.EndFrame();
        store.WaitForWrites();
    }
    if (store.GetInt("Level") != 20 || store.Saving()) return 3;
    return log.Lines().size() == 1 ? 0 : 4;
}

TEST_F(UnreadProfileTest, AReadOnlyFileOrFolderIsReadAndNeverOverwritten) {
    struct Case {
        const char* name;
        mode_t folder_mode;
        mode_t file_mode;
    };
    for (const Case& c :
         {Case{"a read-only file", 0777, 0444}, Case{"a read-only folder", 0555, 0666}}) {
        SCOPED_TRACE(c.name);
        fs::permissions(folder(), static_cast<fs::perms>(c.folder_mode));
        fs::permissions(db(), static_cast<fs::perms>(c.file_mode));
        EXPECT_EQ(RunUnprivileged([&] { return ReadAndPlayWithoutSaving(db()); }), 0);
        fs::permissions(folder(), fs::perms::owner_all);
        fs::permissions(db(), fs::perms::owner_read | fs::perms::owner_write);
        ExpectOriginalValues();
    }
}

TEST_F(UnreadProfileTest, AFullDiskAtStartStillReadsTheProfileAndSavesOnceThereIsRoom) {
    FileSizeLimit full;
    SqlitePreferenceStore store(db(), log_);
    EXPECT_EQ(store.GetInt("Cash"), 50000);
    EXPECT_FALSE(store.Saving());
    store.SetInt("Level", 20);
    for (int frame = 0; frame < 200; ++frame) {
        store.EndFrame();
        store.WaitForWrites();
    }
    EXPECT_EQ(Errors().size(), 1u);

    full.Lift();
    for (int frame = 0; frame < 100 && store.DirtyCount() > 0; ++frame) {
        store.EndFrame();
        store.WaitForWrites();
    }
    EXPECT_TRUE(store.Saving());
    auto rows = TestDb(db()).Dump();
    EXPECT_EQ(rows["Cash"], "0:50000");
    EXPECT_EQ(rows["Level"], "0:20");
}

// The same on a real full disk: a small memory file system, mounted where this process may (in a
// mount namespace of its own child). Exit codes tell which step failed.
int PlayOnAFullDisk(const fs::path& mount_point, const fs::path& profile) {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=256k") != 0) {
        return 77;
    }
    const fs::path db = mount_point / "preferences.db";
    fs::copy_file(profile, db);
    {
        std::ofstream filler(mount_point / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size()))
            filler.flush();
    }
    platform::Log log;
    log.SetSink({});
    {
        SqlitePreferenceStore store(db, log);
        if (store.GetInt("Cash") != 50000 || store.Saving()) return 1;
        store.SetInt("Level", 20);
        for (int frame = 0; frame < 200; ++frame) {
            store.EndFrame();
            store.WaitForWrites();
        }
        if (store.Saving()) return 2;
        fs::remove(mount_point / "filler");  // room again
        for (int frame = 0; frame < 100 && store.DirtyCount() > 0; ++frame) {
            store.EndFrame();
            store.WaitForWrites();
        }
        if (!store.Saving()) return 3;
    }
    auto rows = TestDb(db).Dump();
    return rows["Cash"] == "0:50000" && rows["Level"] == "0:20" ? 0 : 4;
}

TEST_F(UnreadProfileTest, AFullMemoryFileSystemKeepsTheProfile) {
    const fs::path mount_point = dir_.path() / "small";
    fs::create_directories(mount_point);
    const pid_t child = fork();
    if (child == 0) _exit(PlayOnAFullDisk(mount_point, db()));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no small file system can be mounted here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(UnreadProfileTest, AProfileLockedPastTheBusyTimeoutIsNeverWrittenInThisRun) {
    auto locker = std::make_unique<TestDb>(db());
    ASSERT_TRUE(locker->Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;"));

    SqlitePreferenceStore store(db(), log_, kShortWait);
    EXPECT_FALSE(store.HasKey("Cash"));
    EXPECT_TRUE(store.WritingRefused());
    EXPECT_FALSE(store.Saving());
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("progress cannot be saved"), std::string::npos) << errors[0];

    locker.reset();  // the lock goes; the game plays on and writes
    PlayAFewFrames(store);
    EXPECT_EQ(store.GetInt("Cash"), 500) << "play goes on in memory";
    EXPECT_EQ(Errors().size(), 1u) << "said once";
    ExpectOriginalValues();
}

TEST_F(UnreadProfileTest, ALockReleasedWithinTheBusyTimeoutIsWaitedOut) {
    auto locker = std::make_unique<TestDb>(db());
    ASSERT_TRUE(locker->Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;"));
    // Another connection's lock, dropped on a thread while the store waits.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        locker.reset();
    });
    SqlitePreferenceStore store(db(), log_, std::chrono::seconds(10));
    release.join();
    EXPECT_EQ(store.GetInt("Cash"), 50000);
    EXPECT_TRUE(store.Saving());
}

TEST_F(UnreadProfileTest, ASecondGameOnTheSameProfileShowsItButNeverWrites) {
    SqlitePreferenceStore first(db(), log_);
    EXPECT_TRUE(first.Saving());

    platform::Log second_log;
    second_log.SetSink({});
    {
        SqlitePreferenceStore second(db(), second_log, kShortWait);
        EXPECT_EQ(second.GetInt("Cash"), 50000) << "the player's progress is shown";
        EXPECT_TRUE(second.WritingRefused());
        ASSERT_EQ(second_log.Lines().size(), 1u);
        EXPECT_NE(second_log.Lines()[0].text.find("in use by another program"), std::string::npos)
            << second_log.Lines()[0].text;
        // Still refused once the first has written, and when it has gone.
        first.SetInt("Level", 19);
        first.EndFrame();
        PlayAFewFrames(second);
    }
    ExpectOriginalValues();
    EXPECT_TRUE(first.Saving());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(UnreadProfileTest, AProfileThatAppearsAfterAStartWithoutOneIsLeftAlone) {
    // No folder at start (a file stands where it should be): play starts from defaults.
    const fs::path blocked = dir_.path() / "blocked";
    { std::ofstream(blocked) << "a file, not a folder"; }
    SqlitePreferenceStore store(blocked / "preferences.db", log_);
    store.SetInt("Cash", 500);
    store.EndFrame();
    EXPECT_FALSE(store.Saving());

    // Meanwhile someone puts the real profile there.
    fs::remove(blocked);
    fs::create_directories(blocked);
    fs::copy_file(db(), blocked / "preferences.db");
    for (int frame = 0; frame < 200; ++frame) {
        store.EndFrame();
        store.WaitForWrites();
    }
    EXPECT_TRUE(store.WritingRefused());
    EXPECT_EQ(TestDb(blocked / "preferences.db").Dump()["Cash"], "0:50000");
}

}  // namespace
}  // namespace stunt::backends
