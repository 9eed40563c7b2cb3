#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/widgets.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/services/ads.h"

namespace stunt::game {

// The level-selection screen: one grid per mode in one set of cell lists (cells 0 to 19 the
// stunt levels, 20 to 29 the second mode's), open, highlighted, video-unlockable and locked
// cells with their stars, and the rewarded video that opens the next locked level.
class LevelSelection : public platform::Component {
  public:
    using Object = platform::Ref<platform::GameObject>;

    static constexpr int kRewardedPlacement = 2;
    static constexpr int kLastStuntCell = 19;
    static constexpr int kFirstSecondModeCell = 20;
    static constexpr int kLastSecondModeCell = 29;
    static constexpr int kStuntLevelIndexOffset = 10;  // cell + 10 is the stunt level's index
    static constexpr int kCellSpacing = 282;           // scroll per open level
    static constexpr int kStarsPerCell = 3;
    static constexpr float kNativeRehideSeconds = 5.0f;

    // 0: the locked-level notice; 1: a dialogue the scene opens, which the screen only closes.
    std::vector<Object> dialogues;
    std::vector<Object> levelsLock;     // per cell
    std::vector<Object> SelectionGlow;  // per cell
    std::vector<Object> rewardObj;      // per cell: the video-unlock marker
    std::vector<Object> stars;          // per cell: its first three children carry the stars
    std::array<std::string, 2> stars_sprites;
    // Per cell: "Best mm:ss", shown on a level whose completion has been timed.
    std::vector<platform::Ref<platform::Text>> bestTimes;
    platform::Ref<platform::Button> play;
    Object levels;          // the grid panel
    int level_range = 0;    // cell of the highest open level of the shown mode
    int current_level = 0;  // the selected cell
    // The grid view per mode; in each, the first child of the first child scrolls.
    std::vector<Object> LevelsView;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    void LevelSelect(int value);
    void ControlsHandling(std::string_view name);
    void onRewardedVideoCompleted();
    void VideoComplete();
    void LevelsUpdate();
    void deactivatenative();

  private:
    void ModeZeroUpdate();
    void ModeOneUpdate();
    void ShowCells(int first, int last, int star_offset, bool swap_sprites);
    void ShowBestTime(int cell, int level);

    // Compared, never followed: the subscription is dropped only from the service that holds it.
    const platform::Ads* subscribed_to_ = nullptr;
    platform::Ads::HandlerId subscription_ = 0;
};

}  // namespace stunt::game
