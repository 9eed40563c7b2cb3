/*
 * Simulates an ad service from settings and a clock. Install builds the network from the engine's
 * settings and has Tick run at the end of each frame. Initialize only sets a due time; until Tick
 * has passed it and set initialized_, requests to load or show an ad are dropped with a log line.
 * Those requests just record state, and Tick moves it on: it settles rewarded loads, ends
 * full-screen ads and forgets ads whose anchors are gone. Handlers are posted to the main-thread
 * queue rather than called from Tick.
 */
#include "backends/local_ad_network.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "platform/scene/engine.h"
#include "platform/services/log.h"
#include "platform/services/web_address.h"

namespace stunt::backends {
namespace {

constexpr std::string_view kPlacementPrefix = "ads.placement.";
constexpr std::string_view kKindSuffix = ".kind";
constexpr int kMaxPlacement = 999;
// Longer than any store address; a longer value is a damaged settings file.
constexpr std::size_t kMaxUrlLength = 2048;

struct KindName {
    std::string_view name;
    AdKind kind;
};
constexpr KindName kKindNames[] = {
    {"interstitial", AdKind::Interstitial},
    {"rewarded", AdKind::Rewarded},
    {"banner", AdKind::Banner},
    {"native", AdKind::Native},
    {"icon", AdKind::Icon},
};

std::uint8_t Bit(AdKind kind) {
    // ParseKinds joins these values with | and Serves tests them with &, so every kind needs a bit
    // of its own.
    return static_cast<std::uint8_t>(kind);
}

// Settings come from a file: show them in log lines cut short and with control bytes masked.
std::string Shown(std::string_view text) {
    constexpr std::size_t kMax = 64;
    // The dots stand inside the quotes and appear only when something was cut: a value of 64 bytes
    // is shown without them, one of 65 with them.
    return "\"" + platform::MaskedForLog(text, kMax) + (text.size() > kMax ? "...\"" : "\"");
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Reads one setting through `parse`; a value that does not parse is logged and the default's
// value used instead.
template <class T, class Parse>
T Read(const platform::Settings& settings, const platform::Settings& defaults, std::string_view key,
       std::string_view expected, platform::Log& log, Parse parse) {
    T value{};
    // A missing key takes the default silently; only a value that is present and does not parse is
    // logged. The parsers write their result only on success, so a refused value leaves nothing
    // behind in value.
    std::optional<std::string> text = settings.Find(key);
    if (text && parse(*text, value)) return value;
    if (text) {
        log.Error(fmt::format("Ads: setting {} = {} is not {}; using the default", key,
                              Shown(*text), expected));
    }
    (void)parse(defaults.GetString(key), value);
    return value;
}

auto NumberIn(double low, double high) {
    return [low, high](const std::string& text, double& out) {
        platform::Settings one;
        one.Set("v", text);
        double value = one.GetDouble("v", std::numeric_limits<double>::quiet_NaN());
        // Written as a negated range test so that NaN, the fallback given above, is refused: both
        // comparisons are false for it. With the range 0 to 1, "1" passes and "1.5" does not.
        if (!(value >= low && value <= high)) return false;
        out = value;
        return true;
    };
}

bool ParseBool(const std::string& text, bool& out) {
    if (text == "true" || text == "1") {
        out = true;
    } else if (text == "false" || text == "0") {
        out = false;
    } else {
        return false;
    }
    return true;
}

// The game opens these addresses: only plain web addresses pass.
bool ParseUrl(const std::string& text, std::string& out) {
    // The length goes first, so an overlong value is refused without being examined further.
    // Exactly 2048 bytes still pass.
    if (text.size() > kMaxUrlLength || !platform::IsWebAddress(text)) return false;
    out = text;
    return true;
}

bool ParseBannerPosition(const std::string& text, BannerPosition& out) {
    if (text == "top") {
        out = BannerPosition::Top;
    } else if (text == "bottom") {
        out = BannerPosition::Bottom;
    } else {
        return false;
    }
    return true;
}

std::optional<int> PlacementOfKey(std::string_view key) {
    if (!key.starts_with(kPlacementPrefix) || !key.ends_with(kKindSuffix)) return std::nullopt;
    // "ads.placement.12.kind" has 21 characters; less 14 for the prefix and 5 for the suffix, 2
    // are left, "12". In "ads.placement.kind" the prefix and suffix share a dot, so the length
    // wraps round to npos and substr gives "kind", which the number check below refuses.
    std::string_view digits = key.substr(kPlacementPrefix.size(),
                                         key.size() - kPlacementPrefix.size() - kKindSuffix.size());
    int index = -1;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // from_chars stops at the first character that is no digit, so the end must be compared to
    // refuse "1x". "-1" parses but fails the range test, and "0001" is too long. Leading zeros
    // within three digits are accepted: "007" is placement 7.
    if (digits.empty() || digits.size() > 3 || error != std::errc() ||
        end != digits.data() + digits.size() || index < 0 || index > kMaxPlacement) {
        return std::nullopt;
    }
    return index;
}

// Turns a comma-separated list into a mask of kinds. "rewarded, ,foo,banner" gives the bits of
// rewarded and banner: the blank word is skipped silently and "foo" is logged. An empty list gives
// 0, a placement that exists but serves nothing.
std::uint8_t ParseKinds(std::string_view key, std::string_view text, platform::Log& log) {
    std::uint8_t kinds = 0;
    while (!text.empty()) {
        std::size_t comma = text.find(',');
        std::string_view word = Trim(text.substr(0, comma));
        // Without a comma the rest must become empty here, or the loop would not end; npos + 1 is
        // 0, and substr(0) would give the same text again.
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        if (word.empty()) continue;
        const auto* known = std::find_if(std::begin(kKindNames), std::end(kKindNames),
                                         [word](const KindName& k) { return k.name == word; });
        if (known == std::end(kKindNames)) {
            log.Error(fmt::format("Ads: setting {} names an unknown ad kind {}; ignored", key,
                                  Shown(word)));
            continue;
        }
        kinds |= Bit(known->kind);
    }
    return kinds;
}

// From here on the plain name KindName means this function, which hides the struct of the same
// name; that is why the loop uses auto.
std::string_view KindName(AdKind kind) {
    for (const auto& k : kKindNames) {
        if (k.kind == kind) return k.name;
    }
    return "ad";
}

}  // namespace

void LocalAdNetwork::AddDefaultSettings(platform::Settings& settings) {
    static const std::pair<std::string_view, std::string_view> kDefaults[] = {
        {"ads.initialization.delay_seconds", "1.5"},
        {"ads.initialization.report", "true"},
        {"ads.rewarded.load_delay_seconds", "2"},
        {"ads.fill_rate", "1"},
        {"ads.interstitial.seconds", "5"},
        {"ads.rewarded.seconds", "15"},
        {"ads.banner.position", "bottom"},
        // The scenes pick banner, icon and rewarded indices freely: every placement serves all.
        {"ads.placement.0.kind", "interstitial,rewarded,banner,native,icon"},
        {"ads.placement.1.kind", "interstitial,rewarded,banner,native,icon"},
        {"ads.placement.2.kind", "interstitial,rewarded,banner,native,icon"},
        {"ads.placement.3.kind", "interstitial,rewarded,banner,native,icon"},
        {"ads.placement.4.kind", "interstitial,rewarded,banner,native,icon"},
        {"ads.placement.5.kind", "interstitial,rewarded,banner,native,icon"},
        {"ads.more_apps_url", "https://store.example.com/apps/developer?id=StuntStudio"},
        {"ads.rate_us_url", "https://store.example.com/apps/details?id=com.studio.stuntdriver"},
    };
    for (const auto& [key, value] : kDefaults) {
        // Only absent keys are filled in, so values already given stay. It also means that a
        // placement from 0 to 5 left out of the settings serves every kind; to restrict it, its
        // key has to be given.
        if (!settings.Has(key)) settings.Set(std::string(key), std::string(value));
    }
}

LocalAdNetwork::Config LocalAdNetwork::ReadConfig(const platform::Settings& given,
                                                  platform::Log& log) {
    // The defaults are also kept apart from the merged settings, so that Read can still find the
    // default's text when the given value hides it. The merge works on a copy and leaves the
    // caller's settings as they were.
    platform::Settings defaults;
    AddDefaultSettings(defaults);
    platform::Settings settings = given;
    AddDefaultSettings(settings);

    Config c;
    c.initialization_delay = Read<double>(settings, defaults, "ads.initialization.delay_seconds",
                                          "seconds from 0 to 600", log, NumberIn(0, 600));
    c.report_initialization = Read<bool>(settings, defaults, "ads.initialization.report",
                                         "true or false", log, ParseBool);
    c.rewarded_load_delay = Read<double>(settings, defaults, "ads.rewarded.load_delay_seconds",
                                         "seconds from 0 to 600", log, NumberIn(0, 600));
    c.fill_rate = Read<double>(settings, defaults, "ads.fill_rate", "a rate from 0 to 1", log,
                               NumberIn(0, 1));
    c.interstitial_seconds = Read<double>(settings, defaults, "ads.interstitial.seconds",
                                          "seconds from 0 to 600", log, NumberIn(0, 600));
    c.rewarded_seconds = Read<double>(settings, defaults, "ads.rewarded.seconds",
                                      "seconds from 0 to 600", log, NumberIn(0, 600));
    c.banner_position = Read<BannerPosition>(settings, defaults, "ads.banner.position",
                                             "top or bottom", log, ParseBannerPosition);
    c.more_apps_url = Read<std::string>(settings, defaults, "ads.more_apps_url",
                                        "an http or https address", log, ParseUrl);
    c.rate_us_url = Read<std::string>(settings, defaults, "ads.rate_us_url",
                                      "an http or https address", log, ParseUrl);

    // This walks the merged settings, so the default placements are included. A key under the
    // prefix that does not end in ".kind" is passed over silently.
    for (const auto& [key, value] : settings.values()) {
        if (!key.starts_with(kPlacementPrefix)) continue;
        std::optional<int> index = PlacementOfKey(key);
        if (!index) {
            if (key.ends_with(kKindSuffix)) {
                log.Error(
                    fmt::format("Ads: setting {} does not name a placement from 0 to {}; "
                                "ignored",
                                Shown(key), kMaxPlacement));
            }
            continue;
        }
        // Keys such as "7" and "007" reach the same entry, where the one visited last wins.
        c.placements[*index] = ParseKinds(key, value, log);
    }
    return c;
}

LocalAdNetwork::LocalAdNetwork(Config config, platform::MainThreadQueue& queue, platform::Log& log,
                               RealClock clock)
    : config_(std::move(config)), queue_(queue), log_(log), clock_(std::move(clock)) {
    // Without a clock, time stands still at 0: a delay of 0 is over at the next Tick, while a
    // longer one never ends.
    if (!clock_) clock_ = [] { return 0.0; };
    // A Config may come from elsewhere than ReadConfig, so its rate is brought into range here as
    // well.
    SetFillRate(config_.fill_rate);
}

LocalAdNetwork& LocalAdNetwork::Install(platform::Engine& engine) {
    auto network = std::make_unique<LocalAdNetwork>(
        ReadConfig(engine.settings(), engine.log()), engine.mainThread(), engine.log(),
        [&engine] { return engine.time().realtimePrecise(); });
    // Ownership passes to the engine with this call. The hooks below keep a plain reference, which
    // is valid only as long as the network, so each checks life_ through a weak pointer before
    // using it.
    LocalAdNetwork& installed = engine.Set<platform::Ads>(std::move(network));
    // A later Set<Ads> would replace the network; the hook must then do nothing.
    engine.AddEndOfFrameHook([life = std::weak_ptr<char>(installed.life_), &installed] {
        if (life.lock()) installed.Tick();
    });
    // A full-screen ad covers the game, as the app goes to the background on a phone.
    engine.SetCoveredWhile([life = std::weak_ptr<char>(installed.life_), &installed] {
        // Once the network is gone this gives false, so an ad that was playing at that moment does
        // not keep the game covered.
        return life.lock() && installed.fullScreenAd().has_value();
    });
    return installed;
}

void LocalAdNetwork::SetFillRate(double rate) {
    // clamp would pass NaN through, so it is caught first and counts as no fill. Otherwise 1.7
    // becomes 1 and -0.2 becomes 0.
    config_.fill_rate = std::isnan(rate) ? 0.0 : std::clamp(rate, 0.0, 1.0);
}

// A value forces the outcome for one placement whatever the fill rate; nullopt removes the
// override and the rate decides again.
void LocalAdNetwork::SetPlacementFill(int placement, std::optional<bool> fills) {
    if (fills) {
        placement_fills_[placement] = *fills;
    } else {
        placement_fills_.erase(placement);
    }
}

bool LocalAdNetwork::Fills(int placement) {
    if (auto it = placement_fills_.find(placement); it != placement_fills_.end()) return it->second;
    // Rates of 0 and 1 are answered without drawing a random number, so their outcome is certain.
    if (config_.fill_rate >= 1.0) return true;
    if (config_.fill_rate <= 0.0) return false;
    // Draws lie from 0 up to but not including 1. At a rate of 0.25 a draw of 0.2 fills and one of
    // 0.25 does not.
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < config_.fill_rate;
}

void LocalAdNetwork::Post(platform::EventList<>& handlers) {
    // The list is captured by reference, so it must be a member of this network: life_ guards the
    // network's lifetime, not that of a list kept elsewhere. Invoke works on the list as it stands
    // when the queue runs the call, not as it was when posted.
    queue_.Post([life = std::weak_ptr<char>(life_), &handlers] {
        if (life.lock()) handlers.Invoke();
    });
}

bool LocalAdNetwork::Serves(int placement, AdKind kind, std::string_view what) {
    auto it = config_.placements.find(placement);
    if (it == config_.placements.end()) {
        log_.Info(fmt::format("Ads: {} for unknown placement {}; ignored", what, placement));
        return false;
    }
    // A placement that is configured with no kinds at all ends here too, and is not reported as
    // unknown.
    if ((it->second & Bit(kind)) == 0) {
        log_.Info(fmt::format("Ads: placement {} serves no {} ads; {} ignored", placement,
                              KindName(kind), what));
        return false;
    }
    return true;
}

bool LocalAdNetwork::Ready(int placement, std::string_view what) {
    if (initialized_) return true;
    log_.Info(fmt::format("Ads: {} for placement {} before the service is ready; ignored", what,
                          placement));
    return false;
}

// ---------------------------------------------------------------- start-up

void LocalAdNetwork::Initialize(bool consent) {
    // The answer itself stays out of the log: it is personal data.
    consent_ = consent;
    // A repeated call has already stored the new consent, but it leaves init_due_ alone, so it
    // neither restarts nor prolongs the delay.
    if (started_) {
        log_.Info("Ads: already started");
        return;
    }
    started_ = true;
    // Nothing is ready yet, even with a delay of 0: that takes the next Tick. Started at 10 with a
    // delay of 1.5, the service is due at 11.5.
    init_due_ = clock_() + config_.initialization_delay;
    log_.Info("Ads: starting");
}

platform::Ads::HandlerId LocalAdNetwork::SubscribeInitialized(Handler handler) {
    return initialized_handlers_.AddListener(std::move(handler));
}

void LocalAdNetwork::UnsubscribeInitialized(HandlerId id) {
    initialized_handlers_.RemoveListener(id);
}

// ---------------------------------------------------------------- full-screen ads

void LocalAdNetwork::ShowInterstitial(int placement) {
    if (!Ready(placement, "interstitial") ||
        !Serves(placement, AdKind::Interstitial, "interstitial")) {
        return;
    }
    // Interstitials and rewarded videos share this one slot. A request made while it is taken is
    // dropped, not queued.
    if (full_screen_) {
        log_.Info(fmt::format("Ads: interstitial for placement {} while another ad plays; ignored",
                              placement));
        return;
    }
    full_screen_ =
        FullScreenAd{AdKind::Interstitial, placement, clock_(), config_.interstitial_seconds};
}

void LocalAdNetwork::LoadRewarded(int placement) {
    if (!Ready(placement, "rewarded load") ||
        !Serves(placement, AdKind::Rewarded, "rewarded load")) {
        return;
    }
    Rewarded& r = rewarded_[placement];
    // Asking again while a video loads or waits to be shown must not restart the delay or lose the
    // video. After NoFill, or once the video was shown, the call goes on and starts a new load.
    if (r.state == RewardedState::Loading || r.state == RewardedState::Ready) return;
    r.state = RewardedState::Loading;
    r.due = clock_() + config_.rewarded_load_delay;
}

bool LocalAdNetwork::RewardedAvailable(int placement) {
    auto it = rewarded_.find(placement);
    // A loaded video counts as unavailable while any full-screen ad plays. Its state stays Ready,
    // so it is available again when that ad ends.
    return initialized_ && !full_screen_ && it != rewarded_.end() &&
           it->second.state == RewardedState::Ready;
}

void LocalAdNetwork::ShowRewarded(int placement) {
    if (!RewardedAvailable(placement)) {
        log_.Info(
            fmt::format("Ads: no rewarded video ready for placement {}; nothing shown", placement));
        return;
    }
    // Showing uses the video up, even if it is closed early; the next one needs another
    // LoadRewarded. No Ready or Serves check is needed, since a video can only be loaded after
    // passing both.
    rewarded_[placement].state = RewardedState::None;
    full_screen_ = FullScreenAd{AdKind::Rewarded, placement, clock_(), config_.rewarded_seconds};
}

platform::Ads::HandlerId LocalAdNetwork::SubscribeRewardedCompleted(Handler handler) {
    return completed_handlers_.AddListener(std::move(handler));
}

void LocalAdNetwork::UnsubscribeRewardedCompleted(HandlerId id) {
    completed_handlers_.RemoveListener(id);
}

void LocalAdNetwork::CloseFullScreenAd() {
    if (!full_screen_) return;
    if (full_screen_->kind == AdKind::Rewarded) {
        log_.Info(fmt::format("Ads: rewarded video of placement {} closed before its end",
                              full_screen_->placement));
    }
    // Closing early posts nothing to completed_handlers_. Only Tick does that, when the video has
    // run its full time, so a player who leaves early gets no completion.
    full_screen_.reset();
}

LocalAdNetwork::RewardedState LocalAdNetwork::rewardedState(int placement) const {
    // A placement that was never loaded has no entry and reads as None.
    auto it = rewarded_.find(placement);
    return it == rewarded_.end() ? RewardedState::None : it->second.state;
}

// ---------------------------------------------------------------- banner, native, icon

void LocalAdNetwork::ShowBanner(int placement) {
    if (!Ready(placement, "banner") || !Serves(placement, AdKind::Banner, "banner")) return;
    // There is one banner at most: a request for another placement replaces it, and HideBanner
    // needs no placement.
    banner_ = placement;
}

void LocalAdNetwork::HideBanner() {
    banner_.reset();
}

void LocalAdNetwork::ShowNativeAd(platform::GameObject& anchor, int placement) {
    if (!Ready(placement, "native ad") || !Serves(placement, AdKind::Native, "native ad")) return;
    // Each placement holds one native ad, so a second call with a different anchor moves the ad
    // there.
    natives_[placement] = platform::Ref<platform::GameObject>(anchor);
}

void LocalAdNetwork::HideNativeAd(int placement) {
    natives_.erase(placement);
}

void LocalAdNetwork::ShowIconAd(platform::GameObject& anchor, int placement) {
    if (!Ready(placement, "icon ad") || !Serves(placement, AdKind::Icon, "icon ad")) return;
    for (const AnchoredAd& icon : icons_) {
        // Icon ads are told apart by placement and anchor together. Placement 2 can show on two
        // objects at once, but asking twice for the same object adds nothing, so one RemoveIconAd
        // is enough to undo it.
        if (icon.placement == placement && icon.anchor.get() == &anchor) return;
    }
    icons_.push_back({placement, platform::Ref<platform::GameObject>(anchor)});
}

void LocalAdNetwork::RemoveIconAd(platform::GameObject& anchor, int placement) {
    std::erase_if(icons_, [&](const AnchoredAd& icon) {
        return icon.placement == placement && icon.anchor.get() == &anchor;
    });
}

std::vector<LocalAdNetwork::AnchoredAd> LocalAdNetwork::NativeAds() const {
    std::vector<AnchoredAd> shown;
    for (const auto& [placement, anchor] : natives_) {
        // An anchor can go between two Ticks, before its entry is erased, so entries with a dead
        // anchor are left out here.
        if (anchor) shown.push_back({placement, anchor});
    }
    return shown;
}

std::vector<LocalAdNetwork::AnchoredAd> LocalAdNetwork::IconAds() const {
    std::vector<AnchoredAd> shown;
    for (const AnchoredAd& icon : icons_) {
        if (icon.anchor) shown.push_back(icon);
    }
    return shown;
}

// ---------------------------------------------------------------- the network's clock

void LocalAdNetwork::Tick() {
    // The clock is read once, so that everything due in this frame is judged against the same
    // moment.
    const double now = clock_();
    // With report_initialization off this branch is never taken: the service stays unready and the
    // requests that go through Ready keep being ignored, as with a network that never answers.
    if (started_ && !initialized_ && config_.report_initialization && now >= init_due_) {
        // Set before posting, so that the event is not posted again next frame and a handler that
        // loads or shows an ad gets past Ready.
        initialized_ = true;
        log_.Info("Ads: ready");
        Post(initialized_handlers_);
    }
    for (auto& [placement, r] : rewarded_) {
        if (r.state != RewardedState::Loading || now < r.due) continue;
        // The outcome is decided when the load falls due, not when it was asked for, so a fill
        // rate or override changed during the delay still counts.
        r.state = Fills(placement) ? RewardedState::Ready : RewardedState::NoFill;
        if (r.state == RewardedState::NoFill) {
            log_.Info(fmt::format("Ads: no rewarded video for placement {}", placement));
        }
    }
    // An interstitial started at 20 with a length of 5 ends at the first Tick at or after 25. One
    // with a length of 0 ends at the next Tick.
    if (full_screen_ && now >= full_screen_->started + full_screen_->duration) {
        // This must come before the reset, which destroys the kind it reads.
        if (full_screen_->kind == AdKind::Rewarded) Post(completed_handlers_);
        full_screen_.reset();
    }
    // Anchors go with their scenes; their ads go with them.
    std::erase_if(natives_, [](const auto& entry) { return !entry.second; });
    std::erase_if(icons_, [](const AnchoredAd& icon) { return !icon.anchor; });
}

}  // namespace stunt::backends
