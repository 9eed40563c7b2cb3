#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/media/widgets.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace stunt::game {

// The level number as the player sees it. In label mode (check) it reads "<PreString> <n>"; in
// score mode it shows n x 100 and reports that score to the leaderboard, and an accepted report
// adds it to the experience points. Every enabling in score mode reports again.
class CurrentLevel : public platform::Component {
  public:
    // The leaderboard of level scores; when not set, the game's leaderboard takes them.
    static constexpr std::string_view kLeaderboardKey = "social.leaderboard.level";

    platform::Ref<platform::Text> text;
    std::string PreString;
    bool check = false;

    void OnEnable() override;

    // current_level in the numbering of the saved mode: mode 0 shows index - 9, others index + 1.
    static std::int64_t LevelNumber();
    static std::string LeaderboardId();
};

}  // namespace stunt::game
