// The automation commands that steer the local services: the ad network, the social service
// and the device's facts.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>

#include <fmt/format.h>

#include "app/automation.h"
#include "app/automation_reply.h"
#include "backends/local_ad_network.h"
#include "backends/local_social.h"
#include "platform/scene/engine.h"
#include "platform/services/daily_reward_calendar.h"

namespace stunt::app {
namespace {

using backends::LocalAdNetwork;
using nlohmann::json;
using reply::Fail;
using reply::Ok;

// 1 << 20 is 1048576, which fits an int, so Device can narrow a checked value without loss. The
// error text there spells the number out and has to change with it.
constexpr int kMaxMemoryMB = 1 << 20;  // a terabyte
// The error text of "ads delay" names this limit as 600, so change both together.
constexpr double kMaxAdDelay = 600;    // what the ad settings accept
constexpr long kMaxPlacement = 999;    // what the ad settings accept

// There is no default case, so a compiler can warn when a new state is not handled; the last
// return serves values outside the enumerators.
std::string_view RewardedStateName(LocalAdNetwork::RewardedState state) {
    switch (state) {
        case LocalAdNetwork::RewardedState::None:
            return "none";
        case LocalAdNetwork::RewardedState::Loading:
            return "loading";
        case LocalAdNetwork::RewardedState::Ready:
            return "ready";
        case LocalAdNetwork::RewardedState::NoFill:
            return "nofill";
    }
    return "none";
}

// The common answer of the successful ads verbs, built after the change so that it shows the
// result. `now` must come from the same clock as the ad's start time, the engine's precise real
// time, or the remaining seconds mean nothing.
json AdState(const LocalAdNetwork& network, double now) {
    json state = reply::Ok();
    state["started"] = network.started();
    state["initialized"] = network.initialized();
    state["nonPersonalized"] = network.nonPersonalized();
    state["fillRate"] = network.config().fill_rate;
    // Null until an ad is found, so the key is present either way.
    state["fullScreen"] = nullptr;
    // An ad of 5 seconds started at 10 has 3 left when now is 12; at 16 the clamp gives 0 instead
    // of -1.
    if (const auto& ad = network.fullScreenAd()) {
        state["fullScreen"] = {
            {"kind", ad->kind == backends::AdKind::Rewarded ? "rewarded" : "interstitial"},
            {"placement", ad->placement},
            {"remaining", std::max(0.0, ad->started + ad->duration - now)}};
    }
    state["banner"] = network.bannerPlacement() ? json(*network.bannerPlacement()) : json(nullptr);
    json natives = json::array();
    for (const auto& ad : network.NativeAds())
        natives.push_back(ad.placement);
    state["native"] = std::move(natives);
    json icons = json::array();
    for (const auto& ad : network.IconAds())
        icons.push_back(ad.placement);
    state["icons"] = std::move(icons);
    // JSON keys are text, so placement numbers are converted. The loop passes over the configured
    // kinds, so a placement without rewarded ads is listed too.
    json rewarded = json::object();
    for (const auto& [placement, kinds] : network.config().placements)
        rewarded[std::to_string(placement)] = RewardedStateName(network.rewardedState(placement));
    state["rewarded"] = std::move(rewarded);
    // Holds what placementFills reports for single placements, apart from the general fillRate
    // above.
    json fills = json::object();
    for (const auto& [placement, on] : network.placementFills())
        fills[std::to_string(placement)] = on;
    state["fills"] = std::move(fills);
    return state;
}

// Days in a month of the proleptic Gregorian calendar.
int DaysIn(int year, int month) {
    // The table is indexed without a check, so month must be from 1 to 12; ParseDate makes sure of
    // that before it calls.
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2024 and 2000 are leap years, 1900 is not: it divides by 100 but not by 400.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Made by ParseDate after its checks, so Device can use the fields without testing them again.
struct Date {
    int year, month, day;
};

// Exactly "YYYY-MM-DD", a real date from 1970 to 9999.
std::optional<Date> ParseDate(std::string_view text) {
    // The length is tested first, which keeps the fixed positions and substr calls below inside
    // the text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // Digits are demanded in all eight places, so a sign or space such as in "+024-01-01" is
    // refused whatever ParseInteger would accept.
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    }
    auto year = ParseInteger(text.substr(0, 4), platform::kFirstYear, platform::kLastYear);
    auto month = ParseInteger(text.substr(5, 2), 1, 12);
    // 31 is only a first bound, as the month's own length is tested below.
    auto day = ParseInteger(text.substr(8, 2), 1, 31);
    if (!year || !month || !day) return std::nullopt;
    Date date{static_cast<int>(*year), static_cast<int>(*month), static_cast<int>(*day)};
    // 2023-02-29 passes the bounds above and fails here, since DaysIn gives 28. This must come
    // after the month's check, because DaysIn indexes by it.
    if (date.day > DaysIn(date.year, date.month)) return std::nullopt;
    return date;
}

}  // namespace

// Each verb is matched together with its number of words, so a known verb with the wrong count
// falls through to the usage text. The cast gives null for a missing network and for one of
// another class, and both get the same error. Arguments are checked before the network is changed.
Automation::Reply Automation::Ads(const CommandArgs& args) {
    auto* network = dynamic_cast<LocalAdNetwork*>(engine_.Get<platform::Ads>());
    if (!network) return Fail("ads: no local ad network installed");
    const std::size_t n = args.size();
    std::string_view verb = args.word(1);
    // Good for the verbs that answer at once. "ads finish" steps frames and has to read the clock
    // again.
    const double now = engine_.time().realtimePrecise();
    // A bare "ads init" is "ads init on": the start is reported once its delay is over.
    if (verb == "init" && (n == 2 || n == 3)) {
        auto report = n == 2 ? std::optional<bool>(true) : ParseSwitch(args.word(2));
        if (!report) return Fail("ads init: expected on or off");
        network->SetReportInitialization(*report);
        return AdState(*network, now);
    }
    if (verb == "fill" && n == 3) {
        // Switch words become the rates 1 and 0, and other text must be a number in that range, so
        // "0.25" sets a quarter.
        auto on = ParseSwitch(args.word(2));
        auto rate = on ? std::optional<double>(*on ? 1.0 : 0.0) : ParseNumber(args.word(2), 0, 1);
        if (!rate) return Fail("ads fill: expected on, off or a rate from 0 to 1");
        // For every placement: what one placement was told before no longer holds.
        for (const auto& [placement, kinds] : network->config().placements)
            network->SetPlacementFill(placement, std::nullopt);
        network->SetFillRate(*rate);
        return AdState(*network, now);
    }
    if (verb == "fill" && n == 4) {
        // The upper bound keeps the value within an int before the cast. Being in range is not
        // enough: the placement must also be in the network's configuration.
        auto placement = ParseInteger(args.word(2), 0, kMaxPlacement);
        if (!placement || !network->config().placements.contains(static_cast<int>(*placement)))
            return Fail("ads fill: no configured placement " + Shown(args.word(2)));
        auto on = ParseSwitch(args.word(3));
        if (!on) return Fail("ads fill PLACEMENT: expected on or off");
        // Holds until the next "ads fill" without a placement, which resets the single settings.
        network->SetPlacementFill(static_cast<int>(*placement), *on);
        return AdState(*network, now);
    }
    if (verb == "delay" && n == 4) {
        // Checked before the choice of init or rewarded, so when both words are wrong the error is
        // about the seconds.
        auto seconds = ParseNumber(args.word(3), 0, kMaxAdDelay);
        if (!seconds) return Fail("ads delay: SECONDS must be from 0 to 600");
        if (args.word(2) == "init") {
            network->SetInitializationDelay(*seconds);
        } else if (args.word(2) == "rewarded") {
            network->SetRewardedLoadDelay(*seconds);
        } else {
            return Fail("ads delay: expected init or rewarded");
        }
        return AdState(*network, now);
    }
    if (verb == "close" && n == 2) {
        if (!network->fullScreenAd()) return Fail("ads close: no full-screen ad is playing");
        network->CloseFullScreenAd();
        return AdState(*network, now);
    }
    if (verb == "finish" && n == 2) {
        const auto& ad = network->fullScreenAd();
        if (!ad) return Fail("ads finish: no full-screen ad is playing");
        // The ad plays out on the network's own clock; one frame more delivers its completion.
        const double remaining = std::max(0.0, ad->started + ad->duration - now);
        // Two frames are added for rounding at the end of the ad, so 300 frames for the time left
        // allow 302. The bound also ends the wait when the ad never closes, and an ad already past
        // its end still gets these frames.
        const long bound = FramesFor(remaining) + 2;
        // The condition is true as soon as the network holds no full-screen ad; "reached" tells
        // this apart from running out of frames.
        Reply stepped = Step(bound, [network] { return !network->fullScreenAd(); });
        if (!stepped["reached"].get<bool>())
            return Fail("ads finish: the ad did not end in " + std::to_string(bound) + " frames");
        Reply last = Step(1);
        // The steps have moved time on, so `now` is out of date. The frame count covers both the
        // wait and the extra frame.
        Reply state = AdState(*network, engine_.time().realtimePrecise());
        state["frames"] = stepped["frames"].get<long>() + last["frames"].get<long>();
        return state;
    }
    if (verb == "state" && n == 2) return AdState(*network, now);
    return Fail(
        "usage: ads init [on|off] | ads fill [PLACEMENT] on|off | ads fill RATE | "
        "ads delay init|rewarded SECONDS | ads finish | ads close | ads state");
}

// The daily-reward window as a player sees it: whether it shows, what today's claim gives.
Automation::Reply Automation::Daily(const CommandArgs& args) {
    if (args.size() != 2) return Fail("usage: daily state|claim|close");
    auto* calendar = platform::DailyRewardCalendar::Present(engine_);
    if (!calendar) return Fail("daily: no daily-reward service");
    std::string_view verb = args.word(1);
    // Two different refusals: the window must be showing before Claim is tried, and Claim itself
    // reports when nothing is due.
    if (verb == "claim") {
        if (!calendar->WindowActive()) return Fail("daily claim: the window is not shown");
        if (!calendar->Claim()) return Fail("daily claim: no claim is due today");
    } else if (verb == "close") {
        if (!calendar->WindowActive()) return Fail("daily close: the window is not shown");
        calendar->CloseWindow();
    } else if (verb != "state") {
        return Fail("daily: expected state, claim or close");
    }
    // Read after the action, so claim and close answer with the state they led to, in the same
    // form as "daily state".
    Reply reply = Ok();
    reply["window"] = calendar->WindowActive();
    reply["due"] = calendar->ClaimDue();
    reply["nextDay"] = calendar->NextDay();
    return reply;
}

// The word is checked before the service, so a wrong word is reported even where the service can't
// be steered. A missing service and one of another class both end in the last error.
Automation::Reply Automation::Social(const CommandArgs& args) {
    if (args.size() != 2) return Fail("usage: social succeed|refuse");
    std::string_view verb = args.word(1);
    if (verb != "succeed" && verb != "refuse") return Fail("social: expected succeed or refuse");
    const bool refuse = verb == "refuse";
    if (auto* local = dynamic_cast<backends::LocalSocial*>(engine_.social())) {
        local->SetRefuse(refuse);
    } else {
        return Fail("social: the social service has no test controls");
    }
    Reply reply = Ok();
    reply["refuse"] = refuse;
    return reply;
}

// Every verb takes exactly one value, so one count check serves all three. A value that fails its
// check leaves the device as it was.
Automation::Reply Automation::Device(const CommandArgs& args) {
    if (args.size() != 3) return Fail("usage: device memory MB | network on|off | date YYYY-MM-DD");
    platform::Device& device = engine_.device();
    std::string_view verb = args.word(1);
    std::string_view value = args.word(2);
    Reply reply = Ok();
    if (verb == "memory") {
        auto mb = ParseInteger(value, 0, kMaxMemoryMB);
        if (!mb) return Fail("device memory: MB must be a whole number from 0 to 1048576");
        device.SetSystemMemoryMB(static_cast<int>(*mb));
        reply["memory"] = *mb;
        return reply;
    }
    if (verb == "network") {
        using platform::NetworkReachability;
        NetworkReachability reach = NetworkReachability::NotReachable;
        // Tested before the switch words because it is a third choice beside them: "on" means the
        // local network and "off" no connection.
        if (value == "carrier") {
            reach = NetworkReachability::ViaCarrierData;
        } else if (auto on = ParseSwitch(value)) {
            reach = *on ? NetworkReachability::ViaLocalArea : NetworkReachability::NotReachable;
        } else {
            return Fail("device network: expected on, off or carrier");
        }
        device.SetReachability(reach);
        // Worked out from the value that was set, in the words the command accepts, so an answer
        // can be sent back as input.
        reply["network"] = reach == NetworkReachability::NotReachable     ? "off"
                           : reach == NetworkReachability::ViaCarrierData ? "carrier"
                                                                          : "on";
        return reply;
    }
    if (verb == "date") {
        auto date = ParseDate(value);
        if (!date) {
            return Fail(fmt::format(
                "device date: expected a real date as YYYY-MM-DD, from {:04}-01-01 to {}-12-31",
                platform::kFirstYear, platform::kLastYear));
        }
        // The clock keeps running, shifted so that today reads as the given day at the same
        // local time of day; mktime settles daylight saving.
        device.UnpinClock();
        // The old shift is dropped before the new one is worked out, so a date that mktime refuses
        // leaves the clock unshifted.
        device.SetClockOffset(std::chrono::seconds(0));
        // One reading serves both the time of day and the subtraction below; two readings could
        // fall on either side of a second.
        const platform::WallTime now = platform::Device::SystemNow();
        const platform::LocalDateTime local = platform::Device::ToLocal(now);
        std::tm wanted{};
        // std::tm counts years from 1900 and months from 0: 2024-03-05 becomes 124, 2 and 5.
        wanted.tm_year = date->year - 1900;
        wanted.tm_mon = date->month - 1;
        wanted.tm_mday = date->day;
        wanted.tm_hour = local.hour;
        wanted.tm_min = local.minute;
        wanted.tm_sec = local.second;
        // Lets mktime decide about daylight saving for the wanted day, which may differ from
        // today's.
        wanted.tm_isdst = -1;
        wanted.tm_wday = -1;  // set by a successful mktime, even one whose answer is -1
        const std::time_t target = std::mktime(&wanted);
        if (wanted.tm_wday < 0) return Fail("device date: not a local time");
        // Whole seconds and milliseconds: any date from year 1 to 9999 fits without overflow.
        const platform::WallTime wanted_time{std::chrono::seconds(target)};
        // Negative for a day in the past.
        const auto offset = std::chrono::duration_cast<std::chrono::seconds>(wanted_time - now);
        device.SetClockOffset(offset);
        // The date is read back from the shifted clock instead of repeating the argument, so the
        // script sees what the device now reports.
        const platform::LocalDateTime shown = device.LocalNow();
        reply["date"] = fmt::format("{:04}-{:02}-{:02}", shown.year, shown.month, shown.day);
        return reply;
    }
    return Fail("device: expected memory, network or date");
}

}  // namespace stunt::app
