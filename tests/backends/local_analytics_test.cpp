/*
 * Runs the analytics backend against a scratch directory and checks the JSON lines it leaves in
 * events.jsonl. The fixture supplies the clock, queue, log and settings; a test adjusts the
 * settings first, then builds the backend with Make(), logs events and calls Frame() to reach the
 * point where they are written. What was written is read back from disk with ReadEvents() and
 * compared by name, sequence number and session. The last test stands apart from the fixture and
 * checks the time format under several time zones.
 */
#include "backends/local_analytics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace stunt::backends {
namespace {

using platform::DependencyStatus;
using std::chrono::milliseconds;
using TimePoint = std::chrono::system_clock::time_point;

// A missing file gives an empty list, because the stream fails to open and the loop never runs. A
// line that is not JSON fails the test but is still appended, so the count stays equal to the
// number of lines.
std::vector<nlohmann::json> ReadEvents(const std::filesystem::path& path) {
    std::vector<nlohmann::json> events;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // The false argument turns exceptions off: a bad line comes back as a discarded value,
        // which the next check can report together with its text.
        auto event = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(event.is_discarded()) << "not JSON: " << line;
        events.push_back(event);
    }
    return events;
}

// Keeps file order, so comparing the result with a list also checks the order of writing. Each
// event must hold a string under "event".
std::vector<std::string> Names(const std::vector<nlohmann::json>& events) {
    std::vector<std::string> names;
    for (const auto& e : events)
        names.push_back(e["event"].get<std::string>());
    return names;
}

// '#' a digit, 'x' a lower-case hex digit, 's' a sign; anything else stands for itself.
bool HasShape(std::string_view text, std::string_view shape) {
    // Equal lengths keep shape[i] in range below and make extra text at the end a mismatch.
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool ok = shape[i] == '#'   ? (c >= '0' && c <= '9')
                  : shape[i] == 'x' ? ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))
                  : shape[i] == 's' ? (c == '+' || c == '-')
                                    : c == shape[i];
        if (!ok) return false;
    }
    return true;
}

struct LocalAnalyticsTest : ::testing::Test {
    LocalAnalyticsTest() {
        // With an empty sink the tests rely on the lines the log itself keeps, read through
        // Lines() and Contains().
        log.SetSink({});
        settings.data_directory = dir.path();
    }
    // The clock lambda reads the fixture's now at each call, so the object must not outlive the
    // fixture. Calling Make() again on the same directory plays the part of the next run of the
    // program.
    LocalAnalytics Make() {
        return LocalAnalytics(settings, queue, log, [this] { return now; });
    }
    // One whole frame in order: the backend ends its frame first, then the queue, and only then
    // does queued work run. Work queued during this frame is held back until queue.EndFrame(), so
    // RunReady() has to come last.
    void Frame(LocalAnalytics& analytics) {
        analytics.EndFrame();
        queue.EndFrame();
        queue.RunReady();
    }
    std::filesystem::path File() const { return dir.path() / "events.jsonl"; }
    std::size_t ErrorLines() const {
        std::size_t n = 0;
        for (const auto& line : log.Lines())
            n += line.level == platform::LogLevel::Error;
        return n;
    }

    stunt::testing::ScratchDir dir;
    platform::MainThreadQueue queue;
    platform::Log log;
    // The odd 123 milliseconds make the fraction recognisable: the time check below expects a
    // literal .123.
    TimePoint now = TimePoint(milliseconds(1'700'000'000'123));
    LocalAnalytics::Settings settings;
};

// The callback writes to a local by reference and runs after CheckAndFixDependencies() has
// returned, so answer has to live until the last RunReady().
TEST_F(LocalAnalyticsTest, DependencyCheckAnswersOnALaterFrameOnly) {
    settings.dependency_status = DependencyStatus::UnavailablePermission;
    auto analytics = Make();
    std::optional<DependencyStatus> answer;
    analytics.CheckAndFixDependencies([&](DependencyStatus status) { answer = status; });
    EXPECT_FALSE(answer);
    // Running the queue within the same frame must not deliver the answer; it becomes ready once
    // the frame has ended.
    queue.RunReady();
    EXPECT_FALSE(answer);
    queue.EndFrame();
    queue.RunReady();
    EXPECT_EQ(answer, DependencyStatus::UnavailablePermission);
}

TEST_F(LocalAnalyticsTest, EventsWaitForCollectionThenGoOutInOrderAtTheEndOfAFrame) {
    auto analytics = Make();
    analytics.LogEvent("before_1");
    analytics.LogEvent("before_2");
    Frame(analytics);
    // Collection is still off, so even a finished frame must not create the file.
    EXPECT_FALSE(std::filesystem::exists(File()));

    analytics.SetCollectionEnabled(true);
    analytics.LogEvent("after");
    EXPECT_FALSE(std::filesystem::exists(File())) << "written before the end of the frame";
    Frame(analytics);

    auto events = ReadEvents(File());
    ASSERT_EQ(Names(events), (std::vector<std::string>{"before_1", "before_2", "after"}));
    for (std::size_t i = 0; i < events.size(); ++i) {
        // Numbers start at 1 and include the events logged before collection was enabled: before_1
        // is 1, before_2 is 2 and after is 3.
        EXPECT_EQ(events[i]["seq"], i + 1);
        EXPECT_EQ(events[i]["session"], analytics.SessionId());
    }
    // The offset's digits and sign are left open, since they depend on the time zone of the
    // machine running the test.
    EXPECT_TRUE(HasShape(events[0]["time"].get<std::string>(), "####-##-##T##:##:##.123s##:##"))
        << events[0]["time"];
    EXPECT_EQ(analytics.WaitingEvents(), 0u);
}

TEST_F(LocalAnalyticsTest, WaitingEventsAreBoundedOrDroppedWhenNotKept) {
    settings.max_waiting_events = 3;
    {
        auto analytics = Make();
        for (const auto* name : {"e1", "e2", "e3", "e4", "e5"})
            analytics.LogEvent(name);
        analytics.SetCollectionEnabled(true);
        Frame(analytics);
        // Five events against a limit of three: the oldest, e1 and e2, give way to the newer ones.
        // The two losses produce a single error line.
        EXPECT_EQ(Names(ReadEvents(File())), (std::vector<std::string>{"e3", "e4", "e5"}));
        EXPECT_EQ(ErrorLines(), 1u);
    }
    // A later run appends to an existing file, so without this the names from the first block
    // would show up in the second check.
    std::filesystem::remove(File());
    settings.keep_events_while_disabled = false;
    auto analytics = Make();
    analytics.LogEvent("dropped");
    analytics.SetCollectionEnabled(true);
    analytics.LogEvent("kept");
    Frame(analytics);
    EXPECT_EQ(Names(ReadEvents(File())), (std::vector<std::string>{"kept"}));
}

TEST_F(LocalAnalyticsTest, HostileNamesAreWrittenAsProperJsonStrings) {
    struct Case {
        std::string name;
        std::string expected;  // what parsing the line gives back
    };
    const std::string replacement = "\xEF\xBF\xBD";  // U+FFFD
    // An invalid byte becomes one replacement character, and so does a sequence cut short: the two
    // bytes E2 82 give one, not two. The name with a zero byte passes its length, 8, because a
    // plain literal would end at the zero.
    const std::vector<Case> cases = {
        {"quote\"inside", "quote\"inside"},
        {"back\\slash\\", "back\\slash\\"},
        {"new\nline\r\ttab", "new\nline\r\ttab"},
        {std::string("nul\0byte", 8), std::string("nul\0byte", 8)},
        {"\x01\x1f\x7f", "\x01\x1f\x7f"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\xA8", "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\xA8"},
        {"bad\xFF", "bad" + replacement},
        {"cut\xE2\x82", "cut" + replacement},
        {R"("}, {"event": "forged)", R"("}, {"event": "forged)"},
        {"", ""},
    };
    settings.collection_enabled_at_start = true;
    auto analytics = Make();
    for (const auto& c : cases)
        analytics.LogEvent(c.name);
    Frame(analytics);

    auto events = ReadEvents(File());
    // A raw line break in a name would split its event over two lines and change this count.
    ASSERT_EQ(events.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(events[i]["event"].get<std::string>(), cases[i].expected) << "case " << i;
        // Event, seq, session and time make four fields. The name that imitates JSON must stay
        // inside its string and add no fifth.
        EXPECT_EQ(events[i].size(), 4u) << "case " << i;
    }
}

TEST_F(LocalAnalyticsTest, RotatesAtTheLimitAndKeepsTheConfiguredNumberOfFiles) {
    settings.collection_enabled_at_start = true;
    // Each line carries a 32-digit session and a 29-character time, so 400 bytes hold at most six
    // events. Three files hold at most 18 of the 24 logged below, which forces the oldest out.
    settings.rotate_bytes = 400;
    settings.rotated_files_kept = 2;
    auto analytics = Make();
    int logged = 0;
    for (int frame = 0; frame < 12; ++frame) {
        for (int i = 0; i < 2; ++i)
            analytics.LogEvent("event_" + std::to_string(++logged));
        Frame(analytics);
    }
    EXPECT_TRUE(std::filesystem::exists(analytics.RotatedPath(1)));
    EXPECT_TRUE(std::filesystem::exists(analytics.RotatedPath(2)));
    EXPECT_FALSE(std::filesystem::exists(analytics.RotatedPath(3)));
    EXPECT_EQ(analytics.RotatedPath(1).filename(), "events.1.jsonl");

    // Oldest file first, the events run on without a gap up to the last one logged.
    std::vector<nlohmann::json> all;
    for (const auto& path : {analytics.RotatedPath(2), analytics.RotatedPath(1), File()}) {
        EXPECT_LE(std::filesystem::file_size(path), settings.rotate_bytes) << path;
        auto events = ReadEvents(path);
        EXPECT_FALSE(events.empty()) << path;
        all.insert(all.end(), events.begin(), events.end());
    }
    ASSERT_FALSE(all.empty());
    // The newest event must be the last line of the live file, with seq 24 after 12 frames of two
    // events.
    EXPECT_EQ(all.back()["seq"], logged);
    for (std::size_t i = 1; i < all.size(); ++i) {
        EXPECT_EQ(all[i]["seq"].get<int>(), all[i - 1]["seq"].get<int>() + 1);
    }
}

TEST_F(LocalAnalyticsTest, AFailedWriteLogsOnceAndKeepsTheEventsForALaterFrame) {
    // A file where the data folder should be makes every write fail, even as root.
    auto blocked = dir.path() / "blocked";
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // backend tries to use the path as a folder.
    std::ofstream(blocked) << "x";
    settings.data_directory = blocked;
    settings.collection_enabled_at_start = true;
    auto analytics = Make();
    analytics.LogEvent("one");
    Frame(analytics);
    analytics.LogEvent("two");
    Frame(analytics);
    // Two frames failed, yet the error is logged once; both events are still waiting.
    EXPECT_EQ(ErrorLines(), 1u);
    EXPECT_EQ(analytics.WaitingEvents(), 2u);

    // With the obstacle gone, the next frame creates the folder and writes both events in their
    // original order and numbering.
    std::filesystem::remove(blocked);
    Frame(analytics);
    auto events = ReadEvents(blocked / "events.jsonl");
    ASSERT_EQ(Names(events), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(events[1]["seq"], 2);
    EXPECT_TRUE(log.Contains("Analytics: events are written again"));
}

TEST_F(LocalAnalyticsTest, SessionIsStableWithinARunAndNewInTheNext) {
    settings.collection_enabled_at_start = true;
    std::string first_session;
    {
        auto analytics = Make();
        first_session = analytics.SessionId();
        analytics.LogEvent("a");
        Frame(analytics);
        analytics.LogEvent("b");  // written when the run ends
    }
    auto second = Make();
    second.LogEvent("c");
    Frame(second);

    auto events = ReadEvents(File());
    ASSERT_EQ(events.size(), 3u);
    EXPECT_TRUE(HasShape(first_session, std::string(32, 'x'))) << first_session;
    EXPECT_EQ(events[0]["session"], first_session);
    EXPECT_EQ(events[1]["session"], first_session);
    EXPECT_NE(events[2]["session"], first_session);
    EXPECT_EQ(events[2]["session"], second.SessionId());
    // The number runs on within a session, even for the event written by the destructor, and
    // starts again at 1 in the next one.
    EXPECT_EQ(events[1]["seq"], 2);
    EXPECT_EQ(events[2]["seq"], 1);
}

TEST(LocalTimeIso8601, CarriesTheLocalOffset) {
    struct Case {
        const char* tz;
        const char* expected;
    };
    // The instant is one day and 1.5 seconds after the epoch. In POSIX TZ strings the sign is
    // reversed: IST-5:30 lies ahead of UTC, while BRT3 lies three hours behind and so falls back
    // to 21:00 on January 1.
    const Case cases[] = {
        {"UTC0", "1970-01-02T00:00:01.500+00:00"},
        {"IST-5:30", "1970-01-02T05:30:01.500+05:30"},
        {"BRT3", "1970-01-01T21:00:01.500-03:00"},
    };
    // The time zone is the process's: no other thread runs while this test changes it.
    // NOLINTBEGIN(concurrency-mt-unsafe)
    const char* old = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer from getenv. Afterwards old serves just to
    // tell an unset variable from an empty one.
    std::string saved = old ? old : "";
    const TimePoint t = TimePoint(milliseconds(86'401'500));
    for (const auto& c : cases) {
        ::setenv("TZ", c.tz, 1);
        ::tzset();
        EXPECT_EQ(LocalTimeIso8601(t), c.expected) << c.tz;
    }
    if (old) {
        ::setenv("TZ", saved.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
    // NOLINTEND(concurrency-mt-unsafe)
}

}  // namespace
}  // namespace stunt::backends
