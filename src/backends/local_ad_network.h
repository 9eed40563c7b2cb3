#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/event_list.h"
#include "platform/scene/game_object.h"
#include "platform/scene/main_thread_queue.h"
#include "platform/scene/ref.h"
#include "platform/services/ads.h"
#include "platform/services/log.h"
#include "platform/services/settings.h"

namespace stunt::platform {
class Engine;
}

namespace stunt::backends {

// What a placement may serve; a placement may serve several kinds.
enum class AdKind : std::uint8_t {
    Interstitial = 1,
    Rewarded = 2,
    Banner = 4,
    Native = 8,
    Icon = 16,
};

enum class BannerPosition { Top, Bottom };

// An ad network on this machine that behaves, from the game's side, as a mediation service: it
// reports its start after a delay, fills rewarded videos after a delay at a settable rate, plays
// full-screen ads for a few seconds that the player may close early, and keeps banners, native and
// icon ads as state for a front end to draw. Its delays run in real time: ads play while the game
// is paused. Notifications go through the main-thread queue, so they arrive on a later frame.
class LocalAdNetwork : public platform::Ads {
  public:
    // Real seconds since some fixed start.
    using RealClock = std::function<double()>;

    // Made by ReadConfig; the built-in values live in AddDefaultSettings alone.
    struct Config {
        double initialization_delay = 0;
        bool report_initialization = true;
        double rewarded_load_delay = 0;
        double fill_rate = 1;
        double interstitial_seconds = 1;
        double rewarded_seconds = 1;
        BannerPosition banner_position = BannerPosition::Bottom;
        std::map<int, std::uint8_t> placements;  // placement index -> AdKind bits
        std::string more_apps_url;
        std::string rate_us_url;
    };

    struct FullScreenAd {
        AdKind kind = AdKind::Interstitial;
        int placement = 0;
        double started = 0;
        double duration = 0;
    };

    struct AnchoredAd {
        int placement = 0;
        platform::Ref<platform::GameObject> anchor;
    };

    enum class RewardedState { None, Loading, Ready, NoFill };

    // The built-in ad settings, written where a key has no value yet: call it before a settings
    // file is read so that the file overrides them.
    static void AddDefaultSettings(platform::Settings& settings);
    // Reads the ad settings (built-in defaults where a key is missing). A malformed value is
    // logged and its default used.
    static Config ReadConfig(const platform::Settings& given, platform::Log& log);

    LocalAdNetwork(Config config, platform::MainThreadQueue& queue, platform::Log& log,
                   RealClock clock);
    LocalAdNetwork(const LocalAdNetwork&) = delete;
    LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;
    ~LocalAdNetwork() override = default;

    // Builds the network from the engine's settings, makes it the engine's ad service and runs
    // Tick at the end of every frame against the engine's real clock.
    static LocalAdNetwork& Install(platform::Engine& engine);

    void Initialize(bool consent) override;
    HandlerId SubscribeInitialized(Handler handler) override;
    void UnsubscribeInitialized(HandlerId id) override;
    void ShowInterstitial(int placement) override;
    void LoadRewarded(int placement) override;
    bool RewardedAvailable(int placement) override;
    void ShowRewarded(int placement) override;
    HandlerId SubscribeRewardedCompleted(Handler handler) override;
    void UnsubscribeRewardedCompleted(HandlerId id) override;
    void ShowBanner(int placement) override;
    void HideBanner() override;
    void ShowNativeAd(platform::GameObject& anchor, int placement) override;
    void HideNativeAd(int placement) override;
    void ShowIconAd(platform::GameObject& anchor, int placement) override;
    void RemoveIconAd(platform::GameObject& anchor, int placement) override;
    std::string MoreAppsUrl() const override { return config_.more_apps_url; }
    std::string RateUsUrl() const override { return config_.rate_us_url; }

    // Carries out what the network's delays made due by now.
    void Tick();

    // ---- state for a front end ----
    bool started() const { return started_; }
    bool initialized() const { return initialized_; }
    // Without consent only non-personalised ads are served.
    bool nonPersonalized() const { return started_ && !consent_; }
    const std::optional<FullScreenAd>& fullScreenAd() const { return full_screen_; }
    // The player closes the full-screen ad; a rewarded video closed before its end pays nothing.
    void CloseFullScreenAd();
    std::optional<int> bannerPlacement() const { return banner_; }
    BannerPosition bannerPosition() const { return config_.banner_position; }
    // Ads whose anchor was destroyed are left out.
    std::vector<AnchoredAd> NativeAds() const;
    std::vector<AnchoredAd> IconAds() const;
    RewardedState rewardedState(int placement) const;
    const Config& config() const { return config_; }

    // ---- test controls ----
    void SetInitializationDelay(double seconds) { config_.initialization_delay = seconds; }
    // When false, the start is never reported (no network at start, a configuration fault).
    void SetReportInitialization(bool report) { config_.report_initialization = report; }
    void SetRewardedLoadDelay(double seconds) { config_.rewarded_load_delay = seconds; }
    // 0 never fills, 1 always; values outside are clamped.
    void SetFillRate(double rate);
    // One placement always fills (true) or never (false) whatever the rate; nullopt: the rate.
    void SetPlacementFill(int placement, std::optional<bool> fills);
    const std::map<int, bool>& placementFills() const { return placement_fills_; }
    void SetRandomSeed(std::uint32_t seed) { random_.seed(seed); }

  private:
    struct Rewarded {
        RewardedState state = RewardedState::None;
        double due = 0;
    };

    // True when the placement exists and serves the kind; otherwise the log says why not.
    bool Serves(int placement, AdKind kind, std::string_view what);
    // True once started and ready; otherwise the request is logged and dropped.
    bool Ready(int placement, std::string_view what);
    // Raises the handlers on a later frame, if the network still exists then.
    void Post(platform::EventList<>& handlers);
    bool Fills(int placement);

    Config config_;
    platform::MainThreadQueue& queue_;
    platform::Log& log_;
    RealClock clock_;
    // Tasks on the queue check this before touching the network, which may be gone by then.
    std::shared_ptr<char> life_ = std::make_shared<char>();

    bool started_ = false;
    bool consent_ = false;
    bool initialized_ = false;
    double init_due_ = 0;
    platform::EventList<> initialized_handlers_;
    platform::EventList<> completed_handlers_;
    std::map<int, Rewarded> rewarded_;
    std::map<int, bool> placement_fills_;
    std::optional<FullScreenAd> full_screen_;
    std::optional<int> banner_;
    std::map<int, platform::Ref<platform::GameObject>> natives_;
    std::vector<AnchoredAd> icons_;
    std::mt19937 random_{20240611u};
};

}  // namespace stunt::backends
