#pragma once

#include <string>
#include <string_view>

namespace stunt::game {

// The identifiers under which the social service knows the game's achievements and leaderboard.
// They are settings ("social.*"); the built-in defaults below apply when a key is not set.
class SocialIdentifiers {
  public:
    static constexpr std::string_view kCashAchievementKey = "social.achievement.cash";
    static constexpr std::string_view kAllVehiclesAchievementKey =
        "social.achievement.all_vehicles";
    static constexpr std::string_view kLeaderboardKey = "social.leaderboard";

    static constexpr std::string_view kCashAchievementDefault = "achievement_cash_500000";
    static constexpr std::string_view kAllVehiclesAchievementDefault = "achievement_all_vehicles";
    static constexpr std::string_view kLeaderboardDefault = "leaderboard_stunt_xp";

    // Read from the current engine's settings.
    static std::string CashAchievement();
    static std::string AllVehiclesAchievement();
    static std::string Leaderboard();
};

}  // namespace stunt::game
