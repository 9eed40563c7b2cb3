#include "presentation/current_level.h"

#include "core/data_storage.h"
#include "core/saturating_add.h"
#include "core/social_identifiers.h"
#include "platform/scene/engine.h"

namespace stunt::game {

void CurrentLevel::OnEnable() {
    // 64 bits: any stored level index gives a number and a score that fit.
    std::int64_t n = LevelNumber();
    if (check) {
        if (text) text->text = PreString + " " + std::to_string(n);
        return;
    }
    std::int64_t score = n * 100;
    if (text) text->text = std::to_string(score);

    platform::Social* social = engine().social();
    if (!social) {
        engine().log().Info("No social service: level score not reported");
        return;
    }
    // The answer touches only the saved progress, so it counts even if this widget is gone.
    platform::Engine* owner = &engine();
    social->ReportScore(score, LeaderboardId(), [owner, score](bool success) {
        if (!success) return;
        DataStorage::XP(SaturatingAdd(DataStorage::XP(), score));
        owner->log().Info("SuccessScoreLeaderBoard");
    });
}

std::int64_t CurrentLevel::LevelNumber() {
    std::int64_t index = DataStorage::current_level;
    return DataStorage::CurrentMode() != 0 ? index + 1 : index - 9;
}

std::string CurrentLevel::LeaderboardId() {
    std::string id = platform::Engine::Current().settings().GetString(kLeaderboardKey);
    return id.empty() ? SocialIdentifiers::Leaderboard() : id;
}

}  // namespace stunt::game
