#include "backends/file_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/scratch_dir.h"

namespace stunt::backends {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct FileWriterTest : ::testing::Test {
    FileWriterTest() { log.SetSink({}); }
    int Errors() const {
        int errors = 0;
        for (const auto& line : log.Lines())
            errors += line.level == platform::LogLevel::Error ? 1 : 0;
        return errors;
    }

    stunt::testing::ScratchDir dir;
    platform::Log log;
};

// Writes made faster than the disk takes them: each file ends with its last write, the owner's
// reads see that write before it lands, and nothing of a temporary file is left.
TEST_F(FileWriterTest, EachFileEndsWithItsLastWriteAndReadsSeeItBeforeItLands) {
    const fs::path a = dir.path() / "a.json";
    const fs::path b = dir.path() / "sub" / "b.json";
    {
        FileWriter writer("Test", log);
        for (int i = 0; i < 200; ++i) {
            writer.Write(a, "a" + std::to_string(i));
            const auto pending = writer.Pending(a);
            // Landed already, or still waiting with this very write.
            if (pending) {
                EXPECT_EQ(*pending, "a" + std::to_string(i));
            }
            if (i % 7 == 0) writer.Write(b, "b" + std::to_string(i));
            writer.EndFrame();
        }
        writer.WaitForWrites();
        EXPECT_TRUE(writer.Idle());
        EXPECT_FALSE(writer.Pending(a));
        EXPECT_EQ(Contents(a), "a199");
        EXPECT_EQ(Contents(b), "b196");
        writer.Write(a, "at close");
    }
    EXPECT_EQ(Contents(a), "at close") << "what waits is written when the writer goes";
    EXPECT_FALSE(fs::exists(dir.path() / "a.json.tmp"));
    EXPECT_EQ(Errors(), 0);
}

// A folder that cannot be made: the failure is logged once for the whole run of failures, the
// latest contents are retried at later frame ends, and the recovery is logged.
TEST_F(FileWriterTest, AFailedWriteIsLoggedOnceAndRetriedWithTheLatestContents) {
    const fs::path blocked = dir.path() / "blocked";
    std::ofstream(blocked) << "x";
    const fs::path file = blocked / "state.json";
    FileWriter writer("Test", log);
    writer.Write(file, "first");
    writer.WaitForWrites();
    EXPECT_TRUE(writer.Failing());
    EXPECT_EQ(writer.Pending(file), "first") << "the owner still reads what it wrote";
    writer.Write(file, "second");
    for (int frame = 0; frame < 10; ++frame)
        writer.EndFrame();
    writer.WaitForWrites();
    EXPECT_EQ(Errors(), 1);
    EXPECT_FALSE(writer.Idle());

    fs::remove(blocked);
    writer.WaitForWrites();
    EXPECT_FALSE(writer.Failing());
    EXPECT_TRUE(writer.Idle());
    EXPECT_EQ(Contents(file), "second");
    EXPECT_TRUE(log.Contains("Test: saved again"));
}

}  // namespace
}  // namespace stunt::backends
