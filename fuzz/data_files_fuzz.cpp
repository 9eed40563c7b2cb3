// The local services keep JSON files in the user's folder, where anything may happen to them.
// Whatever a file holds, its service starts (from the file or empty), and what it saves next
// loads back the same.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "backends/local_notifications.h"
#include "backends/local_social.h"
#include "fuzz_support.h"
#include "platform/scene/main_thread_queue.h"
#include "platform/services/log.h"

namespace fs = std::filesystem;
using stunt::backends::LocalNotifications;
using stunt::backends::LocalSocial;
using stunt::fuzz::FuzzCheck;

namespace {

// A fixed clock, so that a run of an input is the same every time.
stunt::platform::WallTime FixedNow() {
    return stunt::platform::WallTime(std::chrono::seconds(1700000000));
}

bool SameAchievements(const std::vector<LocalSocial::AchievementEntry>& a,
                      const std::vector<LocalSocial::AchievementEntry>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].id != b[i].id || a[i].percent != b[i].percent || a[i].unlocked != b[i].unlocked)
            return false;
        // Times are kept as whole milliseconds.
        if (a[i].unlocked && std::chrono::floor<std::chrono::milliseconds>(a[i].unlocked_at) !=
                                 std::chrono::floor<std::chrono::milliseconds>(b[i].unlocked_at))
            return false;
    }
    return true;
}

void FuzzSocial(const fs::path& dir, stunt::platform::Log& log) {
    stunt::platform::MainThreadQueue queue;
    LocalSocial::Settings settings;
    settings.data_directory = dir;
    std::vector<LocalSocial::AchievementEntry> saved;
    std::size_t boards = 0;
    {
        LocalSocial social(settings, queue, log, FixedNow);
        (void)social.Leaderboards();
        social.ReportProgress("fuzz_achievement", 100.0, {});
        social.ReportScore(42, "fuzz_board", {});
        social.EndFrame();
        saved = social.Achievements();
        boards = social.Leaderboards().size();
    }
    LocalSocial again(settings, queue, log, FixedNow);
    FuzzCheck(SameAchievements(again.Achievements(), saved), "saved achievements load back");
    FuzzCheck(again.Leaderboards().size() == boards, "saved leaderboards load back");
}

void FuzzNotifications(const fs::path& dir, stunt::platform::Log& log) {
    LocalNotifications::Settings settings;
    settings.data_directory = dir;
    std::size_t kept = 0;
    {
        LocalNotifications notifications(settings, log);
        (void)notifications.Due(FixedNow());
        stunt::platform::LocalNotification n;
        n.title = "Fuzz";
        n.fire_time = FixedNow();
        notifications.Schedule(n);
        kept = notifications.Scheduled().size();
    }
    LocalNotifications again(settings, log);
    FuzzCheck(again.Scheduled().size() == kept, "saved notifications load back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    stunt::fuzz::ScratchDir scratch;
    // The same bytes as each service's file: both parse any JSON, and a seed of either shape
    // reaches the other's checks too.
    stunt::fuzz::WriteBytes(scratch.path() / "social.json", std::span(data, size));
    stunt::fuzz::WriteBytes(scratch.path() / "notifications.json", std::span(data, size));

    stunt::platform::Log log;
    log.SetSink({});
    FuzzSocial(scratch.path(), log);
    FuzzNotifications(scratch.path(), log);
    return 0;
}
