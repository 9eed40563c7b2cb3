/*
 * Reads each social identifier from the current engine's settings at every call, with a built-in
 * default behind it.
 */
#include "core/social_identifiers.h"

#include "platform/scene/engine.h"

namespace stunt::game {
namespace {

std::string Read(std::string_view key, std::string_view fallback) {
    platform::Engine& engine = platform::Engine::Current();
    std::string value = engine.settings().GetString(key, fallback);
    // The fallback passed to GetString serves a key that is not set; this test catches one that is
    // set but empty, which would otherwise be returned as it is.
    if (!value.empty()) return value;
    // An empty identifier would report to nothing; the service's answer would never count.
    engine.log().Info("Setting " + std::string(key) + " is empty: using " + std::string(fallback));
    return std::string(fallback);
}

}  // namespace

std::string SocialIdentifiers::CashAchievement() {
    return Read(kCashAchievementKey, kCashAchievementDefault);
}

std::string SocialIdentifiers::AllVehiclesAchievement() {
    return Read(kAllVehiclesAchievementKey, kAllVehiclesAchievementDefault);
}

std::string SocialIdentifiers::Leaderboard() {
    return Read(kLeaderboardKey, kLeaderboardDefault);
}

}  // namespace stunt::game
