/*
 * Checks that scheduled notifications survive from one run to the next through a JSON file, and
 * that bad input or a damaged file does no lasting harm. Each Make() opens the same directory
 * afresh and so stands for a new run. Writes finish some time after Schedule() or MarkShown()
 * returns, so a test either calls WaitForWrites() or lets the object go out of scope before
 * another one reads the file.
 */
#include "backends/local_notifications.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace stunt::backends {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using TimePoint = platform::WallTime;

struct LocalNotificationsTest : ::testing::Test {
    LocalNotificationsTest() { log.SetSink({}); }
    LocalNotifications Make() { return LocalNotifications({dir.path()}, log); }
    static platform::LocalNotification Note(std::string title, TimePoint fire) {
        platform::LocalNotification n;
        n.title = std::move(title);
        n.text = "Come back for your reward";
        n.small_icon = "icon_message";
        n.large_icon = "app_icon";
        n.colour = {0.0f, 0.6f, 1.0f, 1.0f};
        n.fire_time = fire;
        return n;
    }
    static std::vector<std::string> Titles(const std::vector<platform::ScheduledNotification>& l) {
        std::vector<std::string> titles;
        for (const auto& entry : l)
            titles.push_back(entry.notification.title);
        return titles;
    }

    stunt::testing::ScratchDir dir;
    platform::Log log;
    // The 250 milliseconds would be lost if times were stored in whole seconds, and the comparison
    // of fire_time below would then fail.
    const TimePoint now = TimePoint(milliseconds(1'700'000'000'250));
};

TEST_F(LocalNotificationsTest, ScheduledOnesOutliveTheRunAndTheDueOnesAreListedEarliestFirst) {
    // Kept outside the block so the id given in the first run can be compared with the one loaded
    // in the second.
    std::uint64_t tomorrow_id = 0;
    {
        auto notifications = Make();
        tomorrow_id = notifications.Schedule(Note("tomorrow", now + hours(24)));
        notifications.Schedule(Note("in an hour", now + hours(1)));
        notifications.Schedule(Note("an hour ago", now - hours(1)));
        EXPECT_NE(tomorrow_id, 0u);
    }
    auto notifications = Make();
    // At now just one of the three has come due; 30 hours later all of them have, sorted by fire
    // time and not by the order of scheduling.
    EXPECT_EQ(Titles(notifications.Due(now)), (std::vector<std::string>{"an hour ago"}));
    auto due = notifications.Due(now + hours(30));
    ASSERT_EQ(Titles(due), (std::vector<std::string>{"an hour ago", "in an hour", "tomorrow"}));

    const auto& kept = due[2];
    EXPECT_EQ(kept.id, tomorrow_id);
    EXPECT_EQ(kept.notification.text, "Come back for your reward");
    EXPECT_EQ(kept.notification.small_icon, "icon_message");
    EXPECT_EQ(kept.notification.large_icon, "app_icon");
    EXPECT_FLOAT_EQ(kept.notification.colour.g, 0.6f);
    EXPECT_EQ(kept.notification.fire_time, now + hours(24));

    EXPECT_TRUE(notifications.MarkShown(due[0].id));
    // Once shown, an entry is gone, so marking the same id again returns false.
    EXPECT_FALSE(notifications.MarkShown(due[0].id));
    notifications.WaitForWrites();
    auto next_run = Make();
    EXPECT_EQ(Titles(next_run.Due(now + hours(30))),
              (std::vector<std::string>{"in an hour", "tomorrow"}));
    // The temporary file must not be left behind after a finished write.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "notifications.json.tmp"));
}

TEST_F(LocalNotificationsTest, IdsAreNeverReusedAcrossRuns) {
    std::uint64_t first = 0;
    {
        auto notifications = Make();
        first = notifications.Schedule(Note("a", now));
        // With its sole entry shown, the list is empty, so the next run cannot work out the last
        // id from the entries; the file has to remember it in some other way.
        notifications.MarkShown(first);
    }
    auto notifications = Make();
    EXPECT_GT(notifications.Schedule(Note("b", now)), first);
}

TEST_F(LocalNotificationsTest, ColoursAreFractionsAndNotANumberIsRefused) {
    auto notifications = Make();
    auto odd = Note("odd", now);
    // Finite or infinite values are clamped to 0 to 1: -1 becomes 0, while 2 and infinity become
    // 1. NaN has no nearest value, so below it is refused with id 0 and the stored count stays at
    // 1.
    odd.colour = {-1.0f, 2.0f, INFINITY, 0.5f};
    auto id = notifications.Schedule(odd);
    ASSERT_NE(id, 0u);
    notifications.WaitForWrites();
    auto stored = Make().Scheduled();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].notification.colour.r, 0.0f);
    EXPECT_EQ(stored[0].notification.colour.g, 1.0f);
    EXPECT_EQ(stored[0].notification.colour.b, 1.0f);

    auto broken = Note("broken", now);
    broken.colour.a = NAN;
    EXPECT_EQ(notifications.Schedule(broken), 0u);
    EXPECT_EQ(Make().Scheduled().size(), 1u);
}

TEST_F(LocalNotificationsTest, ADamagedFileIsSetAsideAndSchedulingGoesOn) {
    const std::string entry =
        R"("title": "t", "text": "x", "small_icon": "s", "large_icon": "l", "colour": [0, 0, 0, 1])";
    // One bad entry condemns the whole file. The cases cover text that is not JSON, an object
    // where a list belongs, id 0, which Schedule() uses for refusal, fire times too large for the
    // integer type or outside the calendar, an id used twice, and a colour too large for a float.
    const std::vector<std::string> damaged = {
        "not json",
        R"({"scheduled": {}})",
        R"({"scheduled": [{"id": 0, )" + entry + R"(, "fire_time_ms": 1}]})",
        R"({"scheduled": [{"id": 1, )" + entry + R"(, "fire_time_ms": 1e300}]})",
        R"({"scheduled": [{"id": 1, )" + entry + R"(, "fire_time_ms": 9223372036854775807}]})",
        R"({"scheduled": [{"id": 1, )" + entry + R"(, "fire_time_ms": 18446744073709551615}]})",
        // A millisecond past 9999-12-31, and one before 0001-01-01.
        R"({"scheduled": [{"id": 1, )" + entry + R"(, "fire_time_ms": 253402300800000}]})",
        R"({"scheduled": [{"id": 1, )" + entry + R"(, "fire_time_ms": -62135596800001}]})",
        R"({"scheduled": [{"id": 1, )" + entry + R"(, "fire_time_ms": 1}, {"id": 1, )" + entry +
            R"(, "fire_time_ms": 2}]})",
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one file, written on two lines
        R"({"scheduled": [{"id": 1, "title": "t", "text": "x", "small_icon": "s",)"
        R"( "large_icon": "l", "colour": [0, 0, 1e300, 1], "fire_time_ms": 1}]})",
    };
    const auto file = dir.path() / "notifications.json";
    for (const auto& contents : damaged) {
        // The set-aside file of the previous pass has to go, or the check below would succeed
        // without this pass doing anything.
        std::filesystem::remove(dir.path() / "notifications.json.damaged");
        // Replaces the good file left by the previous pass; the temporary stream closes here,
        // before Make() reads the path.
        std::ofstream(file, std::ios::binary) << contents;
        log.Clear();
        auto notifications = Make();
        EXPECT_TRUE(notifications.Scheduled().empty()) << contents;
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "notifications.json.damaged")) << contents;
        // One message for each damaged file, however many faults it has.
        EXPECT_EQ(log.Lines().size(), 1u) << contents;

        notifications.Schedule(Note("fresh", now));
        notifications.WaitForWrites();
        EXPECT_EQ(Titles(Make().Scheduled()), (std::vector<std::string>{"fresh"})) << contents;
    }

    // The control: the same entry, well formed, loads, up to the calendar's last millisecond.
    std::ofstream(file, std::ios::binary)
        << R"({"scheduled": [{"id": 7, )" + entry + R"(, "fire_time_ms": 253402300799999}]})";
    auto notifications = Make();
    ASSERT_EQ(notifications.Scheduled().size(), 1u);
    EXPECT_EQ(notifications.Scheduled()[0].id, 7u);
    // This file lists nothing but the entry with id 7, so new ids must continue above the highest
    // one loaded.
    EXPECT_GT(notifications.Schedule(Note("next", now)), 7u);
}

TEST_F(LocalNotificationsTest, TheFileStaysInsideTheDataDirectory) {
    const auto data = dir.path() / "data";
    // Parent steps, an absolute path, a subfolder and names that are no file name at all: each is
    // replaced by notifications.json inside the data folder.
    for (std::string name : {"../escape.json", "/tmp/stunt_escape.json", "sub/x.json", "..", ""}) {
        log.Clear();
        LocalNotifications notifications({data, name}, log);
        notifications.Schedule(Note("n", now));
        EXPECT_EQ(notifications.FilePath(), data / "notifications.json") << name;
        // The refused name is reported as an error before anything else is logged.
        EXPECT_EQ(log.Lines().front().level, platform::LogLevel::Error) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "escape.json"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/stunt_escape.json"));
    // The counterpart: a plain file name is used as given.
    EXPECT_EQ(LocalNotifications({data, "plain.json"}, log).FilePath(), data / "plain.json");
}

}  // namespace
}  // namespace stunt::backends
