#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include "backends/sqlite_preference_store.h"
#include "backends/sqlite_test_db.h"
#include "support/scratch_dir.h"

namespace stunt::backends {
namespace {

namespace fs = std::filesystem;

constexpr int kSlots = 5;

// Every key of a frame follows from its number, so a reader can tell whether what it finds is
// exactly one frame's state. Slot keys keep values of earlier frames; "odd" comes and goes.
void WriteFrame(SqlitePreferenceStore& store, std::int32_t frame) {
    store.SetInt("counter", frame);
    store.SetInt("twice", frame * 2);
    store.SetFloat("half", static_cast<float>(frame) * 0.5f);
    store.SetInt("slot " + std::to_string(frame % kSlots), frame);
    if (frame % 2 != 0) {
        store.SetInt("odd", frame);
    } else {
        store.DeleteKey("odd");
    }
}

// Checks the state a store holds against frame `counter`; empty when it matches.
std::string Mismatch(const SqlitePreferenceStore& store, std::int32_t counter) {
    std::string out;
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) out += what + "; ";
    };
    expect(store.GetInt("twice") == counter * 2, "twice");
    expect(store.GetFloat("half") == static_cast<float>(counter) * 0.5f, "half");
    expect(store.HasKey("odd") == (counter % 2 != 0), "odd present");
    expect(store.GetInt("odd") == (counter % 2 != 0 ? counter : 0), "odd value");
    for (int slot = 0; slot < kSlots; ++slot) {
        // The latest frame up to `counter` that wrote this slot (frames count from 1).
        std::int32_t latest = counter - ((counter - slot) % kSlots + kSlots) % kSlots;
        std::string key = "slot " + std::to_string(slot);
        if (latest < 1) {
            expect(!store.HasKey(key), key + " absent");
        } else {
            expect(store.GetInt(key) == latest, key);
        }
    }
    return out;
}

// What the child reports after each frame: the frame's number, and the last frame the store
// knows to be in the file.
struct Report {
    std::int32_t frame = 0;
    std::int32_t saved = 0;
};

// The child: continues from the counter it finds and reports each ended frame on the pipe. It
// never returns into the test framework.
[[noreturn]] void RunFrames(const fs::path& path, int report) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    platform::Log log;
    log.SetSink({});
    SqlitePreferenceStore store(path, log);
    if (!store.IsOpen()) _exit(2);
    const std::int32_t first = store.GetInt("counter");
    std::int32_t frame = first;
    for (int i = 0; i < 10'000'000; ++i) {
        WriteFrame(store, ++frame);
        store.EndFrame();
        const Report line{frame, first + static_cast<std::int32_t>(store.FramesSaved())};
        if (write(report, &line, sizeof line) != sizeof line) _exit(4);
    }
    _exit(5);
}

TEST(SqlitePreferenceStoreCrash, AKilledWriterLeavesAnIntactFileHoldingOneWholeFrame) {
    stunt::testing::ScratchDir folder;
    const fs::path path = folder.path() / "preferences.db";
    std::mt19937 random(20240611);
    std::int32_t previous = 0;
    int waited_rounds = 0;

    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipe_fds[2];
        ASSERT_EQ(pipe(pipe_fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipe_fds[0]);
            RunFrames(path, pipe_fds[1]);
        }
        close(pipe_fds[1]);

        // Half of the rounds kill only after a first commit of the round is known to be in, so
        // the counter has to move; the others may also land while the child is still opening
        // the file.
        Report reported{previous, previous};
        if (random() % 2 == 0) {
            while (reported.saved <= previous)
                ASSERT_EQ(read(pipe_fds[0], &reported, sizeof reported), sizeof reported);
            ++waited_rounds;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 6000));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;
        Report line;
        while (read(pipe_fds[0], &line, sizeof line) == sizeof line)
            reported = line;
        close(pipe_fds[0]);

        {
            testing::TestDb raw(path);
            if (fs::exists(path)) {
                ASSERT_TRUE(raw.ok());
                ASSERT_EQ(raw.IntegrityCheck(), "ok");
            }
        }
        platform::Log log;
        log.SetSink({});
        SqlitePreferenceStore store(path, log);
        ASSERT_TRUE(store.IsOpen());
        ASSERT_TRUE(log.Lines().empty()) << log.Lines().front().text;
        std::int32_t counter = store.GetInt("counter");
        // Every frame the store called saved is in; later ones may have been cut off, up to the
        // frame after the last reported (it may have ended just before the kill).
        ASSERT_GE(counter, reported.saved);
        ASSERT_LE(counter, reported.frame + 1);
        ASSERT_GE(counter, previous);
        ASSERT_EQ(Mismatch(store, counter), "") << "counter " << counter;
        previous = counter;
    }
    EXPECT_GE(previous, waited_rounds);
}

}  // namespace
}  // namespace stunt::backends
