// The store's work in every frame of the bot's whole campaign, as `stunt bot --all` plays it:
// what the frame thread spends at the end of each frame and in forced writes (the writes and
// reads themselves touch memory only). Its tail is the stall a player would feel.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/app_services.h"
#include "app/bot.h"
#include "app/bot_command.h"
#include "app/bot_script.h"
#include "backends/sqlite_preference_store.h"
#include "content/build_list.h"
#include "platform/scene/engine.h"
#include "platform/services/memory_preference_store.h"
#include "platform/services/preference_store.h"

namespace {

using namespace stunt;
using Clock = std::chrono::steady_clock;

// The durable store with the frame thread's time in it counted per frame.
class TimedStore : public platform::PreferenceStore {
  public:
    explicit TimedStore(std::unique_ptr<platform::PreferenceStore> inner)
        : inner_(std::move(inner)) {
        frames_.reserve(200000);
    }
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
        const auto t0 = Clock::now();
        inner_->EndFrame();
        frames_.push_back(Micros(Clock::now() - t0) + forced_us_);
        forced_us_ = 0;
    }
    void Flush() override {
        const auto t0 = Clock::now();
        inner_->Flush();
        forced_us_ += Micros(Clock::now() - t0);
    }
    std::vector<double>& frames() { return frames_; }

  private:
    static double Micros(Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count();
    }
    std::unique_ptr<platform::PreferenceStore> inner_;
    std::vector<double> frames_;
    double forced_us_ = 0;
};

std::vector<app::BotLevel> Campaign() {
    std::vector<app::BotLevel> plan;
    for (int level = 1; level <= 20; ++level)
        plan.push_back({0, level});
    for (int level = 1; level <= 10; ++level)
        plan.push_back({1, level});
    return plan;
}

// The campaign once on a fresh profile; the store's time in each of its frames. Without `durable`
// the timed store is the in-memory one, whose frames show what the machine alone adds (a busy
// machine takes the processor away now and then, inside any timed span).
std::vector<double> PlayCampaign(bool durable, std::string& stopped) {
    app::TemporaryProfile profile;
    platform::Engine engine;
    platform::Engine::SetCurrent(&engine);
    engine.log().SetSink({});
    app::ServiceOptions services;
    services.data_directory = profile.path();
    services.seed = 1;
    services.for_automation = true;
    app::InstallServices(engine, services);
    // The app's own store, reopened inside the timer before the game touches it.
    engine.SetPreferences(nullptr);
    std::unique_ptr<platform::PreferenceStore> inner =
        std::make_unique<platform::MemoryPreferenceStore>();
    if (durable)
        inner = std::make_unique<backends::SqlitePreferenceStore>(profile.path() / "preferences.db",
                                                                  engine.log());
    auto timed = std::make_unique<TimedStore>(std::move(inner));
    TimedStore& store = *timed;
    engine.SetPreferences(std::move(timed));
    engine.SetBuildList(content::GameBuildList());
    engine.LoadSceneImmediately(0);
    {
        app::BotScript script(engine, nullptr);
        script.Do("fps 60");
        app::Bot bot(engine, script, app::BotChoices{0, 0, true}, [](const app::BotLine&) {});
        stopped = bot.Play(Campaign());
    }
    engine.preferences().Flush();
    std::vector<double> frames = std::move(store.frames());
    platform::Engine::SetCurrent(nullptr);
    return frames;
}

void TimeCampaigns(benchmark::State& state, bool durable) {
    std::vector<double> frames;
    for (auto _ : state) {
        std::string stopped;
        std::vector<double> run = PlayCampaign(durable, stopped);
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
