// The store's work in every frame of the bot's whole campaign, as `stunt bot --all` plays it:
// what the frame thread spends saving, in the preference store (at the end of each frame and in
// forced writes; its writes and reads themselves touch memory only), in the file system's writes
// (the ghost runs) and in the notifications' and the social service's saves. Its tail is the
// stall a player would feel.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/app_services.h"
#include "app/bot.h"
#include "app/bot_command.h"
#include "app/bot_script.h"
#include "backends/local_file_system.h"
#include "backends/local_notifications.h"
#include "backends/local_social.h"
#include "backends/sqlite_preference_store.h"
#include "content/build_list.h"
#include "platform/scene/engine.h"
#include "platform/services/memory_preference_store.h"
#include "platform/services/notifications.h"
#include "platform/services/preference_store.h"
#include "platform/services/social.h"

namespace {

using namespace stunt;
using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Which service the time went to, for the worst frame of each.
enum class Saver { Store, Files, Notifications, Social, Count };
constexpr const char* kSaverNames[] = {"store", "files", "notifications", "social"};

// The frame thread's time in the services' saving, summed over each frame.
class FrameTimes {
  public:
    static constexpr std::size_t kSavers = static_cast<std::size_t>(Saver::Count);

    FrameTimes() { frames_.reserve(200000); }
    // Runs `work` and counts its time into the frame under way.
    template <typename Work>
    auto Time(Saver saver, Work&& work) {
        double& into = frame_us_[static_cast<std::size_t>(saver)];
        const Clock::time_point t0 = Clock::now();
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            into += Micros(Clock::now() - t0);
        } else {
            auto result = work();
            into += Micros(Clock::now() - t0);
            return result;
        }
    }
    // At the very end of each frame, after every service's own end-of-frame work.
    void EndFrame() {
        double total = 0;
        for (std::size_t i = 0; i < frame_us_.size(); ++i) {
            total += frame_us_[i];
            worst_us_[i] = std::max(worst_us_[i], frame_us_[i]);
            frame_us_[i] = 0;
        }
        frames_.push_back(total);
    }
    std::vector<double>& frames() { return frames_; }
    // Each service's worst frame.
    const std::array<double, kSavers>& worst() const { return worst_us_; }

  private:
    std::vector<double> frames_;
    std::array<double, kSavers> frame_us_{};
    std::array<double, kSavers> worst_us_{};
};

// The durable store with the frame thread's time in it counted.
class TimedStore : public platform::PreferenceStore {
  public:
    TimedStore(std::unique_ptr<platform::PreferenceStore> inner, FrameTimes& times)
        : inner_(std::move(inner)), times_(times) {}
    void SetInt(std::string_view key, std::int32_t value) override { inner_->SetInt(key, value); }
    std::int32_t GetInt(std::string_view key, std::int32_t absent) const override {
        return inner_->GetInt(key, absent);
    }
    void SetFloat(std::string_view key, float value) override { inner_->SetFloat(key, value); }
    float GetFloat(std::string_view key, float absent) const override {
        return inner_->GetFloat(key, absent);
    }
    bool HasKey(std::string_view key) const override { return inner_->HasKey(key); }
    void DeleteKey(std::string_view key) override { inner_->DeleteKey(key); }
    void EndFrame() override {
        times_.Time(Saver::Store, [&] { inner_->EndFrame(); });
    }
    void Flush() override {
        times_.Time(Saver::Store, [&] { inner_->Flush(); });
    }

  private:
    std::unique_ptr<platform::PreferenceStore> inner_;
    FrameTimes& times_;
};

// The data folder's files (the ghost runs) with the frame thread's time in their writes counted.
class TimedFiles : public platform::FileSystem {
  public:
    TimedFiles(std::unique_ptr<backends::LocalFileSystem> inner, FrameTimes& times)
        : inner_(std::move(inner)), times_(times) {}
    const std::filesystem::path& Root() const override { return inner_->Root(); }
    std::optional<std::filesystem::path> Resolve(
        const std::filesystem::path& relative) const override {
        return inner_->Resolve(relative);
    }
    bool Exists(const std::filesystem::path& relative) const override {
        return inner_->Exists(relative);
    }
    bool CreateDirectories(const std::filesystem::path& relative) override {
        return times_.Time(Saver::Files, [&] { return inner_->CreateDirectories(relative); });
    }
    std::optional<std::vector<std::string>> ListFiles(
        const std::filesystem::path& relative) const override {
        return inner_->ListFiles(relative);
    }
    bool Remove(const std::filesystem::path& relative) override {
        return times_.Time(Saver::Files, [&] { return inner_->Remove(relative); });
    }
    std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& relative,
                                                      std::size_t max_bytes) const override {
        return inner_->ReadFile(relative, max_bytes);
    }
    bool WriteFile(const std::filesystem::path& relative,
                   std::span<const std::uint8_t> bytes) override {
        return times_.Time(Saver::Files, [&] { return inner_->WriteFile(relative, bytes); });
    }
    void WaitForWrites() override { inner_->WaitForWrites(); }
    void EndFrame() {
        times_.Time(Saver::Files, [&] { inner_->EndFrame(); });
    }

  private:
    std::unique_ptr<backends::LocalFileSystem> inner_;
    FrameTimes& times_;
};

// The notifications with the frame thread's time in their saves counted.
class TimedNotifications : public platform::Notifications {
  public:
    TimedNotifications(std::unique_ptr<platform::Notifications> inner, FrameTimes& times)
        : inner_(std::move(inner)), times_(times) {}
    std::uint64_t Schedule(platform::LocalNotification notification) override {
        return times_.Time(Saver::Notifications,
                           [&] { return inner_->Schedule(std::move(notification)); });
    }
    std::vector<platform::ScheduledNotification> Due(platform::WallTime now) const override {
        return inner_->Due(now);
    }
    bool MarkShown(std::uint64_t id) override {
        return times_.Time(Saver::Notifications, [&] { return inner_->MarkShown(id); });
    }
    void EndFrame() override {
        times_.Time(Saver::Notifications, [&] { inner_->EndFrame(); });
    }

  private:
    std::unique_ptr<platform::Notifications> inner_;
    FrameTimes& times_;
};

// The social service with the frame thread's time in it counted (it saves at frame ends).
class TimedSocial : public platform::Social {
  public:
    TimedSocial(std::unique_ptr<platform::Social> inner, FrameTimes& times)
        : inner_(std::move(inner)), times_(times) {}
    void ReportProgress(std::string_view id, double percent, Done done) override {
        times_.Time(Saver::Social, [&] { inner_->ReportProgress(id, percent, std::move(done)); });
    }
    void ReportScore(std::int64_t score, std::string_view id, Done done) override {
        times_.Time(Saver::Social, [&] { inner_->ReportScore(score, id, std::move(done)); });
    }
    void ShowLeaderboardUI() override { inner_->ShowLeaderboardUI(); }
    void ShowAchievementsUI() override { inner_->ShowAchievementsUI(); }
    void EndFrame() override {
        times_.Time(Saver::Social, [&] { inner_->EndFrame(); });
    }

  private:
    std::unique_ptr<platform::Social> inner_;
    FrameTimes& times_;
};

// The app's saving services, reopened around timers before the game touches them. Without
// `durable` the timed store is the in-memory one and the other services are left out, which
// shows what the machine alone adds (a busy machine takes the processor away now and then,
// inside any timed span).
void InstallTimedServices(platform::Engine& engine, const std::filesystem::path& profile,
                          bool durable, FrameTimes& times) {
    engine.SetPreferences(nullptr);
    std::unique_ptr<platform::PreferenceStore> inner =
        std::make_unique<platform::MemoryPreferenceStore>();
    if (durable)
        inner = std::make_unique<backends::SqlitePreferenceStore>(profile / "preferences.db",
                                                                  engine.log());
    engine.SetPreferences(std::make_unique<TimedStore>(std::move(inner), times));
    if (durable) {
        platform::Log& log = engine.log();
        auto& files = engine.Set<platform::FileSystem>(std::make_unique<TimedFiles>(
            std::make_unique<backends::LocalFileSystem>(profile, log), times));
        auto& notifications =
            engine.Set<platform::Notifications>(std::make_unique<TimedNotifications>(
                std::make_unique<backends::LocalNotifications>(
                    backends::LocalNotifications::Settings{profile}, log),
                times));
        engine.SetSocial(std::make_unique<TimedSocial>(
            std::make_unique<backends::LocalSocial>(backends::LocalSocial::Settings{profile},
                                                    engine.mainThread(), log),
            times));
        engine.AddEndOfFrameHook([&files, &notifications] {
            files.EndFrame();
            notifications.EndFrame();
        });
    }
    // Last: the frame's time is complete once every other end-of-frame hook has run.
    engine.AddEndOfFrameHook([&times] { times.EndFrame(); });
}

std::vector<app::BotLevel> Campaign() {
    std::vector<app::BotLevel> plan;
    for (int level = 1; level <= 20; ++level)
        plan.push_back({0, level});
    for (int level = 1; level <= 10; ++level)
        plan.push_back({1, level});
    return plan;
}

using SaverTimes = std::array<double, FrameTimes::kSavers>;

// The campaign once on a fresh profile; the saving services' time in each of its frames, and the
// worst frame of each service (kept where larger than `worst` holds).
std::vector<double> PlayCampaign(bool durable, std::string& stopped, SaverTimes& worst) {
    app::TemporaryProfile profile;
    platform::Engine engine;
    platform::Engine::SetCurrent(&engine);
    engine.log().SetSink({});
    app::ServiceOptions services;
    services.data_directory = profile.path();
    services.seed = 1;
    services.for_automation = true;
    app::InstallServices(engine, services);
    FrameTimes times;
    InstallTimedServices(engine, profile.path(), durable, times);
    engine.SetBuildList(content::GameBuildList());
    engine.LoadSceneImmediately(0);
    {
        app::BotScript script(engine, nullptr);
        script.Do("fps 60");
        app::Bot bot(engine, script, app::BotChoices{0, 0, true}, [](const app::BotLine&) {});
        stopped = bot.Play(Campaign());
    }
    engine.preferences().Flush();
    std::vector<double> frames = std::move(times.frames());
    for (std::size_t i = 0; i < worst.size(); ++i)
        worst[i] = std::max(worst[i], times.worst()[i]);
    platform::Engine::SetCurrent(nullptr);
    return frames;
}

void TimeCampaigns(benchmark::State& state, bool durable) {
    std::vector<double> frames;
    SaverTimes worst{};
    for (auto _ : state) {
        std::string stopped;
        std::vector<double> run = PlayCampaign(durable, stopped, worst);
        if (!stopped.empty()) {
            state.SkipWithError(("the campaign stopped: " + stopped).c_str());
            return;
        }
        frames.insert(frames.end(), run.begin(), run.end());
    }
    std::sort(frames.begin(), frames.end());
    auto at = [&](double share) {
        return frames[static_cast<std::size_t>(share * static_cast<double>(frames.size() - 1))];
    };
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["p50_us"] = at(0.5);
    state.counters["p999_us"] = at(0.999);
    state.counters["worst_us"] = frames.back();
    state.counters["over_1ms"] =
        static_cast<double>(frames.end() - std::upper_bound(frames.begin(), frames.end(), 1000.0));
    if (!durable) return;
    for (std::size_t i = 0; i < worst.size(); ++i)
        state.counters[std::string("worst_") + kSaverNames[i] + "_us"] = worst[i];
}

void BM_CampaignStoreWork(benchmark::State& state) {
    TimeCampaigns(state, true);
}
BENCHMARK(BM_CampaignStoreWork)->Iterations(3)->Unit(benchmark::kMillisecond);

// The same timing around the in-memory store, which never touches a disk or another thread.
void BM_CampaignTimingFloor(benchmark::State& state) {
    TimeCampaigns(state, false);
}
BENCHMARK(BM_CampaignTimingFloor)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
