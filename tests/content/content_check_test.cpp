/*
 * Checks that the shipped content passes the content check and that damaged content is reported by
 * file and field. The fixture copies the shipped folder into a scratch directory, where a test
 * overwrites or removes files and runs CheckContent on the result. The last test loads the shipped
 * levels directly and looks at what they contain.
 */
#include "content/content_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "content/content_paths.h"
#include "content/level_file.h"
#include "support/scratch_dir.h"

namespace stunt::content {
namespace {

namespace fs = std::filesystem;

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines)
        s += l + "\n";
    return s;
}

// The problems are printed on failure, so a bad edit to a shipped file shows up here with its file
// and field.
TEST(ContentCheck, TheShippedContentHasNoProblems) {
    const auto problems = CheckContent(ContentDirectory());
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// A copy of the shipped content with one level file replaced.
class BrokenContent : public ::testing::Test {
  protected:
    BrokenContent() : dir_(scratch_.path()) {
        // The copy goes straight into the scratch directory, so the tests can damage it while the
        // shipped files stay as they are.
        fs::copy(ContentDirectory(), dir_, fs::copy_options::recursive);
    }

    // Replaces the whole file in the levels folder. The stream is a temporary that closes at the
    // end of the statement, so the text is on disk before CheckContent reads it.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / "levels" / name) << text;
    }
    // Must stay declared before dir_, which is initialized from its path.
    testing::ScratchDir scratch_;
    fs::path dir_;
};

// A small level with a marker where a test puts its element. The finish always follows the marker,
// so an inserted element has to end with a comma. The text is not valid JSON until Level has
// replaced the marker.
constexpr const char* kGood = R"({
  "name": "T", "time": 60, "reward": 100,
  "start": {"position": [0, 0.6, 0]},
  "pieces": [{"material": "track", "position": [0, -0.5, 50], "size": [10, 1, 100]}],
  "elements": [%E%
    {"kind": "finish", "position": [0, 2, 90]}],
  "route": [{"position": [0, 0, 95], "speed": 40}]
})";

// The inserted element becomes elements[0] and the finish moves to elements[1], which fixes the
// index in the expected errors.
std::string Level(const std::string& element) {
    std::string s = kGood;
    s.replace(s.find("%E%"), 3, element);
    return s;
}

TEST_F(BrokenContent, EachProblemIsReportedWithItsFileAndField) {
    struct Case {
        const char* what;
        std::string text;
        const char* expected;
    };
    // Mistakes inside an element go through Level, while those concerning the document, a
    // top-level field or the base replace the whole text. In the wrong type case the first arc
    // point is complete and the second has two numbers, so the error must name arc[1] and not the
    // arc as a whole.
    const Case cases[] = {
        {"bad JSON", "{\"name\": ", "level_12.json: (document): not valid JSON"},
        {"missing field", R"({"name": "T", "time": 60})", "level_12.json: reward: missing"},
        {"wrong type", Level(R"({"kind": "jump", "position": [0,1,40], "fixedCamera": [0,5,0],
            "arc": [[0,1,40], [0, 2]]},)"),
         "level_12.json: elements[0].arc[1]: expected 3 numbers"},
        {"unknown element kind", Level(R"({"kind": "loop", "position": [0,1,40]},)"),
         "level_12.json: elements[0].kind: unknown name \"loop\""},
        {"out-of-range index", Level(R"({"kind": "hint", "position": [0,1,40], "hint": 7},)"),
         "level_12.json: elements[0].hint: must be between 0 and 4"},
        {"broken reference",
         Level(R"({"kind": "trigger", "position": [0,1,40], "targets": ["nothing"]},)"),
         "level_12.json: elements[0].targets[0]: no element named \"nothing\""},
        {"out of range", Level(R"({"kind": "finish", "position": [0,1,40], "delay": 1e300},)"),
         "level_12.json: elements[0].delay: must be between 0 and 60"},
        {"unknown name", Level(R"({"kind": "rampChain", "position": [0,1,40], "rule": "XY",
            "pieces": [{"material": "track", "position": [0,0,0], "size": [1,1,1]}]},)"),
         "level_12.json: elements[0].rule: unknown name \"XY\""},
        {"unknown material", Level(R"({"kind": "damage", "position": [0,1,40],
            "pieces": [{"material": "glass", "position": [0,0,0], "size": [1,1,1]}]},)"),
         "level_12.json: elements[0].pieces[0].material: unknown name \"glass\""},
        {"base outside the folder", R"({"base": "../vehicles.json"})",
         "level_12.json: base: expected the name of a file beside this one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same file, so the mistakes do not add up from one case to the
        // next.
        Write("level_12.json", c.text);
        const std::string report = Joined(CheckContent(dir_));
        EXPECT_NE(report.find(c.expected), std::string::npos) << report;
        // The neighbouring level is untouched and must not appear: a problem stays with its own
        // file.
        EXPECT_EQ(report.find("level_11.json"), std::string::npos) << report;
    }
}

TEST_F(BrokenContent, AMissingLevelAndAMissingEnvironmentFileAreReported) {
    // Both files are removed before a single check, so the first missing file must not keep the
    // second from being reported.
    fs::remove(dir_ / "levels" / "level_29.json");
    fs::remove(dir_ / "environments.json");
    const std::string report = Joined(CheckContent(dir_));
    EXPECT_NE(report.find("level_29.json: cannot read the file"), std::string::npos) << report;
    EXPECT_NE(report.find("environments.json: cannot read the file"), std::string::npos) << report;
}

TEST(LevelFile, TheShippedLevelsHaveTheirElementsAndTheParkingLevelsEndInBays) {
    for (int i = 0; i < LevelFileLoader::kLevelCount; ++i) {
        SCOPED_TRACE(i);
        LevelFile file = LevelFileLoader::Load(ContentDirectory(), i);
        ASSERT_TRUE(file.ok()) << Joined(file.errors);
        EXPECT_EQ(file.level.parking(), i < 10);
    }
    // Across the campaign every kind of element appears.
    std::set<ElementKind> seen;
    // This loop runs only when each level above loaded without errors, since a failed assertion
    // leaves the test.
    for (int i = 0; i < LevelFileLoader::kLevelCount; ++i)
        for (const LevelElement& e : LevelFileLoader::Load(ContentDirectory(), i).level.elements)
            seen.insert(e.kind);
    // The set holds each kind once, so its size matches the table of names only if no kind is
    // unused. A new kind therefore needs a shipped level that contains it.
    EXPECT_EQ(seen.size(), kElementKindNames.size());
}

}  // namespace
}  // namespace stunt::content
