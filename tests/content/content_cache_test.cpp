#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "content/content_paths.h"
#include "content/level_file.h"
#include "support/program_run.h"

namespace stunt::content {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A level parsed once is handed out again while its file and its base stay as they are; a change
// to either (or the file going) is read at the next load, as a scene build must see it.
TEST(ContentCache, ALevelIsParsedAgainOnlyWhenItsFileOrItsBaseChanged) {
    testing::ScratchDir dir("content_cache");
    const fs::path levels = dir.path() / "levels";
    fs::create_directories(levels);
    const std::string authored = Read(ContentDirectory() / "levels" / "level_0.json");
    Write(levels / "shared.json", authored);
    Write(levels / "level_3.json", R"({"base": "shared.json", "name": "Mine"})");

    auto first = LevelFileLoader::LoadCached(dir.path(), 3);
    ASSERT_TRUE(first->ok()) << first->errors.front();
    EXPECT_EQ(first->level.name, "Mine");
    EXPECT_EQ(first->level.time, 120);
    EXPECT_EQ(LevelFileLoader::LoadCached(dir.path(), 3), first);  // nothing changed

    std::string longer = authored;
    longer.replace(longer.find("\"time\": 120"), 11, "\"time\": 1234");
    Write(levels / "shared.json", longer);
    auto rebased = LevelFileLoader::LoadCached(dir.path(), 3);
    EXPECT_EQ(rebased->level.time, 1234);

    Write(levels / "level_3.json", R"({"base": "shared.json", "name": "Renamed"})");
    EXPECT_EQ(LevelFileLoader::LoadCached(dir.path(), 3)->level.name, "Renamed");

    fs::remove(levels / "level_3.json");
    EXPECT_FALSE(LevelFileLoader::LoadCached(dir.path(), 3)->ok());
}

}  // namespace
}  // namespace stunt::content
