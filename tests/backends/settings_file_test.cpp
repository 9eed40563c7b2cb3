/*
 * Checks that a JSON settings file is laid over existing settings, and that typed reads fall back
 * when a stored string does not parse. The loading tests write a file with WriteTemp, load it into
 * a Settings object and then look at both the values and the log.
 */
#include "backends/settings_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/scratch_dir.h"

namespace stunt::backends {
namespace {

using stunt::testing::ScratchDir;

// The unnamed stream closes at the end of its statement, so the text is on disk before the path is
// returned.
std::filesystem::path WriteTemp(const ScratchDir& dir, const std::string& name,
                                const std::string& text) {
    auto path = dir.path() / name;
    std::ofstream(path) << text;
    return path;
}

TEST(SettingsFile, NestedObjectsBecomeDottedKeysOverTheDefaults) {
    platform::Settings settings;
    settings.Set("ads.placement.1.kind", "banner");
    settings.Set("promo.server", "https://default.example");
    platform::Log log;
    log.SetSink({});
    ScratchDir dir;
    // Keys join with dots on the way down, so the kind under "3" becomes ads.placement.3.kind.
    // Placement 1 is absent here and keeps its default, while promo.server is replaced.
    auto file = WriteTemp(dir, "good.json", R"({"ads": {"placement": {"3": {"kind": "interstitial",
        "delay": 1.5}}, "test": true}, "promo": {"server": "https://other.example"}, "n": 7})");
    ASSERT_TRUE(LoadSettingsFile(file, settings, log));
    EXPECT_EQ(settings.GetString("ads.placement.1.kind"), "banner");
    EXPECT_EQ(settings.GetString("ads.placement.3.kind"), "interstitial");
    EXPECT_DOUBLE_EQ(settings.GetDouble("ads.placement.3.delay"), 1.5);
    EXPECT_TRUE(settings.GetBool("ads.test"));
    EXPECT_EQ(settings.GetInt("n"), 7);
    EXPECT_EQ(settings.GetString("promo.server"), "https://other.example");
}

TEST(SettingsFile, BadFilesChangeNothingAndSayWhy) {
    struct Case {
        const char* name;
        const char* text;
        // A part of the log line that has to name the reason. A dot inside a key is refused
        // because "a.b" would read the same as b nested in a.
        const char* line_part;
    } cases[] = {{"broken.json", "{\"a\": ", "is not valid JSON"},
                 {"array.json", "[1, 2]", "the top level is not an object"},
                 {"null.json", "{\"a\": null}", "is not a string, number or boolean"},
                 {"dot.json", "{\"a.b\": 1}", "a key is empty or holds a dot"}};
    ScratchDir dir;
    for (const Case& c : cases) {
        platform::Settings settings;
        settings.Set("keep", "me");
        platform::Log log;
        log.SetSink({});
        EXPECT_FALSE(LoadSettingsFile(WriteTemp(dir, c.name, c.text), settings, log)) << c.name;
        // Still one value, so nothing from the rejected file was added beside "keep".
        EXPECT_EQ(settings.values().size(), 1u) << c.name;
        auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].text.find(c.line_part), std::string::npos) << lines[0].text;
    }
    platform::Settings settings;
    platform::Log log;
    log.SetSink({});
    EXPECT_FALSE(LoadSettingsFile("/nonexistent/settings.json", settings, log));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(SettingsReads, MalformedValuesGiveTheFallback) {
    platform::Settings s;
    // Reading only the leading digits would give 12 here, and 99999999999 is beyond a 32-bit int.
    // The fallbacks differ from such partial results, so a match shows that the whole value was
    // rejected.
    s.Set("int", "12x");
    s.Set("big", "99999999999");
    s.Set("num", "nan");
    s.Set("flag", "maybe");
    EXPECT_EQ(s.GetInt("int", -1), -1);
    EXPECT_EQ(s.GetInt("big", -1), -1);
    EXPECT_EQ(s.GetDouble("num", 2.0), 2.0);
    EXPECT_TRUE(s.GetBool("flag", true));
    EXPECT_EQ(s.GetString("missing", "fallback"), "fallback");
}

}  // namespace
}  // namespace stunt::backends
