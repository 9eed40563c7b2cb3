// A carrier's movement in a level file: read into keys, and every mistake named by file and field.
#include <gtest/gtest.h>

#include <string>

#include "content/level_file.h"

namespace stunt {
namespace {

using content::LevelFileLoader;

// Returns a complete level whose carrier ends with the given text. The text lands right after the
// carrier's pieces and before its closing brace, so it must begin with a comma, or be empty for a
// carrier that has no movement. The carrier comes first in the list, which is why the errors below
// speak of elements[0].
std::string LevelWithCarrier(const std::string& movement) {
    return R"({
  "name": "T", "time": 60, "reward": 100,
  "start": {"position": [0, 0.6, 0]},
  "pieces": [{"material": "track", "position": [0, -0.5, 50], "size": [10, 1, 100]}],
  "elements": [
    {"kind": "carrier", "position": [0, 0, 40], "size": [10, 8, 20],
     "pieces": [{"material": "platform", "position": [0, -0.5, 40], "size": [10, 1, 20]}])" +
           movement + R"(},
    {"kind": "finish", "position": [0, 2, 90]}],
  "route": [{"position": [0, 0, 95], "speed": 40}]
})";
}

// Puts one error on each line, so a test can search the whole report at once and print it when it
// fails.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    return all;
}

TEST(CarrierPath, ReadsTheKeysTheWrapAndTheEase) {
    // The level text is passed in directly; the file name serves as the label in front of each
    // error.
    const auto file =
        LevelFileLoader::Parse(LevelWithCarrier(R"(, "wrap": "pingPong", "ease": "linear", "path": [
            {"time": 0, "offset": [0, 0, 0]},
            {"time": 2.5, "offset": [0, 3, 0], "turn": [0, 90, 0]}])"),
                               "level_12.json", 12);
    ASSERT_TRUE(file.ok()) << Joined(file.errors);
    const platform::MotionClip& clip = file.level.elements[0].path;
    // An assertion rather than an expectation, because keys[1] is read below and would be out of
    // bounds in a shorter list.
    ASSERT_EQ(clip.keys.size(), 2u);
    EXPECT_EQ(clip.wrap, platform::MotionWrap::PingPong);
    EXPECT_EQ(clip.ease, platform::MotionEase::Linear);
    // The duration is the time of the last key: keys at 0 and 2.5 give 2.5.
    EXPECT_FLOAT_EQ(clip.duration(), 2.5f);
    EXPECT_FLOAT_EQ(clip.keys[1].offset.y, 3.0f);
    // The turn is converted back to angles in degrees here, so the comparison allows for a small
    // rounding error.
    EXPECT_NEAR(clip.keys[1].turn.EulerAngles().y, 90.0f, 1e-3f);
    // No path: the deck stays put, smoothly eased and played once should it get one.
    const auto still = LevelFileLoader::Parse(LevelWithCarrier(""), "level_12.json", 12);
    ASSERT_TRUE(still.ok()) << Joined(still.errors);
    EXPECT_TRUE(still.level.elements[0].path.keys.empty());
    EXPECT_EQ(still.level.elements[0].path.wrap, platform::MotionWrap::Once);
}

// Each case breaks one rule in an otherwise sound level, and the expected path must lead to the
// exact key and field. Key times have to rise strictly: with times 0, 3 and 3 the error falls on
// path[2], because an equal time is not later.
TEST(CarrierPath, EachMistakeNamesItsField) {
    // The movement is what LevelWithCarrier inserts; the expected text leaves out the file name,
    // which the loop adds.
    struct Case {
        const char* movement;
        const char* expected;
    };
    const Case cases[] = {
        {R"(, "path": [{"time": 0, "offset": [0, 0, 0]}])",
         "elements[0].path: expected 2 to 1000 entries"},
        {R"(, "path": [{"time": 1, "offset": [0, 0, 0]}, {"time": 2, "offset": [0, 1, 0]}])",
         "elements[0].path[0].time: the first key is at time 0"},
        {R"(, "path": [{"time": 0, "offset": [0, 0, 0]}, {"time": 3, "offset": [0, 1, 0]},
            {"time": 3, "offset": [0, 2, 0]}])",
         "elements[0].path[2].time: must be later than the key before"},
        {R"(, "path": [{"time": 0, "offset": [0, 0, 0]}, {"time": 1e9, "offset": [0, 1, 0]}])",
         "elements[0].path[1].time: must be between 0 and 600"},
        {R"(, "path": [{"time": 0, "offset": [0, 0, 0]}, {"time": 1, "offset": [0, 1]}])",
         "elements[0].path[1].offset: expected 3 numbers"},
        {R"(, "path": [{"time": 0, "offset": [0, 0, 0]}, {"time": 1}])",
         "elements[0].path[1].offset: missing"},
        {R"(, "path": [{"time": 0, "offset": [0, 0, 0]}, {"time": 1, "offset": [0, 0, 0],
            "turn": [0, 400, 0]}])",
         "elements[0].path[1].turn[1]: must be between -360 and 360"},
        {R"(, "path": [{"time": 0, "offset": [0, 0, 0], "speed": 3}, {"time": 1, "offset": [0, 0, 0]}])",
         "elements[0].path[0].speed: unknown field"},
        {R"(, "wrap": "bounce")", "elements[0].wrap: unknown name \"bounce\""},
        {R"(, "ease": 1)", "elements[0].ease: expected a name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movement);
        const auto file = LevelFileLoader::Parse(LevelWithCarrier(c.movement), "level_12.json", 12);
        const std::string report = Joined(file.errors);
        // Looks for the text anywhere in the report, so further errors caused by the same mistake
        // do not fail the case.
        EXPECT_NE(report.find(std::string("level_12.json: ") + c.expected), std::string::npos)
            << report;
    }
}

}  // namespace
}  // namespace stunt
