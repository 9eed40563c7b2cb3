/*
 * Tries the file backend on a root folder inside a scratch directory, with a file and a symbolic
 * link placed so that escapes can be noticed. One test walks through ordinary use, and the other
 * two hand it paths that leave the root or name the root itself. Refusals are checked both by the
 * return values and by looking at the real disk afterwards.
 */
#include "backends/local_file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "support/scratch_dir.h"

namespace stunt::backends {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class FileSystemTest : public ::testing::Test {
  protected:
    FileSystemTest() {
        log_.SetSink({});
        std::ofstream(dir_.path() / "outside.txt") << "secret";
        // The link can be made because files_, a member, was constructed before this body ran and
        // created the root. It points to the root's parent, so link/outside.txt names a real file
        // outside.
        fs::create_directory_symlink(dir_.path(), root_ / "link");
    }

    stunt::testing::ScratchDir dir_;
    fs::path root_ = dir_.path() / "data";
    platform::Log log_;
    // Declared after root_ and log_, since members are initialised in declaration order and this
    // one uses both.
    LocalFileSystem files_{root_, log_};  // creates the root
};

TEST_F(FileSystemTest, WorksInsideTheRoot) {
    const Bytes bytes = {'P', 'K', 3, 4};
    EXPECT_TRUE(files_.CreateDirectories("CP Plugin"));
    EXPECT_TRUE(files_.CreateDirectories("CP Plugin"));  // already there: fine
    EXPECT_TRUE(files_.WriteFile("CP Plugin/com.game.zip", bytes));
    EXPECT_TRUE(files_.WriteFile("CP Plugin/com.a.png", bytes));
    EXPECT_TRUE(files_.WriteFile("CP Plugin/com.a.png", Bytes{1}));  // replaced
    EXPECT_TRUE(files_.CreateDirectories("CP Plugin/sub"));
    EXPECT_TRUE(files_.Exists("CP Plugin/com.game.zip"));
    EXPECT_EQ(files_.ReadFile("CP Plugin/com.game.zip", 4), bytes);
    EXPECT_EQ(files_.ReadFile("CP Plugin/com.a.png", 4), Bytes{1});
    // The limit is inclusive: four bytes pass with 4, and with 3 the read is refused rather than
    // cut short.
    EXPECT_FALSE(files_.ReadFile("CP Plugin/com.game.zip", 3)) << "over the limit";
    EXPECT_FALSE(files_.ReadFile("CP Plugin/none", 10));

    auto names = files_.ListFiles("CP Plugin");
    ASSERT_TRUE(names);
    // Directory order is not specified, so the names are sorted before comparing.
    std::sort(names->begin(), names->end());
    EXPECT_EQ(*names, (std::vector<std::string>{"com.a.png", "com.game.zip"}))
        << "folders and temporary files are not listed";
    // An empty path lists the root. It holds one folder and the link, so the list is present but
    // empty.
    auto top = files_.ListFiles("");
    ASSERT_TRUE(top);
    EXPECT_TRUE(top->empty()) << "the link out is not listed";

    EXPECT_TRUE(files_.Remove("CP Plugin"));
    EXPECT_FALSE(files_.Exists("CP Plugin"));
    EXPECT_TRUE(fs::exists(root_));
}

TEST_F(FileSystemTest, PathsLeavingTheRootAreRefused) {
    // The path a/../b would end up inside the root, yet it is refused for its dot-dot part; link
    // is refused even without anything after it.
    const std::vector<fs::path> escapes = {
        "/etc/passwd", dir_.path() / "outside.txt", "../outside.txt", "a/../../outside.txt",
        "a/../b",      "link/outside.txt",          "link",
    };
    for (const auto& path : escapes) {
        // Cleared for each path, so that every refused path has to log something of its own.
        log_.Clear();
        EXPECT_FALSE(files_.Resolve(path)) << path;
        EXPECT_FALSE(files_.Exists(path)) << path;
        EXPECT_FALSE(files_.ReadFile(path, 100)) << path;
        EXPECT_FALSE(files_.ListFiles(path)) << path;
        EXPECT_FALSE(files_.WriteFile(path, Bytes{'x'})) << path;
        EXPECT_FALSE(files_.CreateDirectories(path / "made")) << path;
        EXPECT_FALSE(files_.Remove(path)) << path;
        EXPECT_FALSE(log_.Lines().empty()) << path;
    }
    // Read with a plain stream, not through files_, to see what is really on disk.
    std::ifstream in(dir_.path() / "outside.txt");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "secret");
    EXPECT_FALSE(fs::exists(dir_.path() / "made"));
    EXPECT_FALSE(fs::exists(dir_.path() / "b"));
}

TEST_F(FileSystemTest, TheRootItselfIsNeverRemovedOrOverwritten) {
    // Three spellings of the root: nothing, a dot, and a dot with a slash.
    for (const fs::path path : {"", ".", "./"}) {
        EXPECT_FALSE(files_.Remove(path)) << path;
        EXPECT_FALSE(files_.WriteFile(path, Bytes{'x'})) << path;
    }
    EXPECT_TRUE(fs::is_directory(root_));
}

}  // namespace
}  // namespace stunt::backends
