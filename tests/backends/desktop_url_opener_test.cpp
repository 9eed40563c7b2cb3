/*
 * Checks which addresses the opener accepts and how it hands them to the program it starts. The
 * launch tests write a small shell script into a scratch folder and give its path to the opener,
 * so the files the script leaves show whether it ran and with what arguments. The log has an empty
 * sink, and refusals are looked up among the lines it keeps.
 */
#include "backends/desktop_url_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/scratch_dir.h"

namespace stunt::backends {
namespace {

TEST(DesktopUrlOpener, OnlyHttpAndHttpsWithoutControlCharacters) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {{"https://example.org/app?id=1&x=2", true},
                 {"HTTP://example.org", true},
                 {"file:///etc/passwd", false},
                 {"-h", false},
                 {"javascript:alert(1)", false},
                 {"https://example.org/\nsecond-line", false},
                 {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(DesktopUrlOpener::IsAllowed(c.url), c.allowed) << c.url;
}

TEST(DesktopUrlOpener, PassesTheAddressAsOneArgumentWithoutAShell) {
    stunt::testing::ScratchDir scratch;
    const std::filesystem::path& dir = scratch.path();
    auto script = dir / "opener.sh";
    auto out = dir / "args.txt";
    {
        std::ofstream s(script);
        // One line is printed per argument, so an address split into words would come out as
        // several lines and fail the comparison below.
        s << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string()
          << "'\n";
    }
    ::chmod(script.c_str(), 0755);
    platform::Log log;
    log.SetSink({});
    DesktopUrlOpener opener(log, script.string());
    // A shell would act on the semicolon, the dollar forms and the bar; they must reach the script
    // unchanged.
    const std::string url = "https://example.org/a;touch${IFS}pwned&b=$(id)|c";
    EXPECT_TRUE(opener.Open(url));
    // The output is read right after Open returns, so this relies on the script having finished by
    // then.
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    EXPECT_TRUE(log.Contains("Refused to open an address that is not http or https"));
}

TEST(DesktopUrlOpener, AnEmptyAddressIsRefusedWithALogLineAndNothingStarts) {
    stunt::testing::ScratchDir scratch;
    const std::filesystem::path& dir = scratch.path();
    auto marker = dir / "started";
    auto script = dir / "opener.sh";
    {
        std::ofstream s(script);
        s << "#!/bin/sh\ntouch '" << marker.string() << "'\n";
    }
    ::chmod(script.c_str(), 0755);
    platform::Log log;
    log.SetSink({});
    DesktopUrlOpener opener(log, script.string());
    EXPECT_FALSE(opener.Open(""));
    EXPECT_TRUE(log.Contains("Refused to open an address that is not http or https"));
    EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace
}  // namespace stunt::backends
