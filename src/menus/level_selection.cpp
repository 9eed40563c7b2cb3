/*
 * Draws the level grid from the stored progress of the current mode, and turns taps and finished
 * videos into new progress or a scene change. Start shows the mode's view and runs LevelsUpdate,
 * which sets level_range; ShowCells derives locks, glow and video markers from it. A tap enters
 * through LevelSelect and goes on to ControlsHandling, which stores the chosen level and loads the
 * next scene, or asks for a video. A finished video returns through the subscription made in
 * OnEnable and ends in VideoComplete, with PluginsInitialization::isRewarded as the latch between
 * request and reward.
 */
#include "menus/level_selection.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "ads/plugins_initialization.h"
#include "analytics/analytics_event.h"
#include "core/data_storage.h"
#include "core/saturating_add.h"
#include "levelrun/time_system.h"
#include "menus/menu_widgets.h"
#include "platform/scene/engine.h"

namespace stunt::game {
namespace {

// The stored progress may hold any int, so cells are looked up with a bound.
LevelSelection::Object Cell(const std::vector<LevelSelection::Object>& list, std::int64_t index) {
    // A negative index gives an empty reference here, and At gives one past the end, so callers
    // may pass a cell number unchecked.
    return index < 0 ? LevelSelection::Object() : At(list, static_cast<std::size_t>(index));
}

void Show(const std::vector<LevelSelection::Object>& list, std::int64_t index, bool show) {
    SetShown(Cell(list, index), show);
}

// The first child of the view's first child.
platform::Transform* ScrollContent(const std::vector<LevelSelection::Object>& views, int view) {
    // Null means the view is missing or has fewer than two levels of children; callers then skip
    // the scrolling.
    LevelSelection::Object object = Cell(views, view);
    if (!object) return nullptr;
    platform::Transform* t = &object->transform();
    for (int depth = 0; depth < 2; ++depth) {
        if (t->childCount() == 0) return nullptr;
        t = &t->GetChild(0);
    }
    return t;
}

float ScrollOffset(int open_levels) {
    // Multiplied in 64 bits, since a stored level above about 7.6 million times 282 would overflow
    // an int. Three open levels give 846.
    return static_cast<float>(static_cast<std::int64_t>(LevelSelection::kCellSpacing) *
                              open_levels);
}

}  // namespace

void LevelSelection::OnEnable() {
    platform::Ads* ads = platform::Ads::Present(engine());
    if (!ads) return;
    // The handler holds a Ref and tests it, so a completion that arrives after the screen is
    // destroyed or disabled does nothing.
    subscription_ = ads->SubscribeRewardedCompleted([self = platform::Ref<LevelSelection>(this)] {
        if (self && self->isActiveAndEnabled()) self->onRewardedVideoCompleted();
    });
    subscribed_to_ = ads;
}

void LevelSelection::OnDisable() {
    platform::Ads* ads = platform::Ads::Present(engine());
    // The id means something only to the service that issued it. If OnEnable found no service,
    // subscribed_to_ is null and nothing is dropped.
    if (ads && ads == subscribed_to_) ads->UnsubscribeRewardedCompleted(subscription_);
    subscribed_to_ = nullptr;
}

void LevelSelection::Start() {
    platform::Ads* ads = platform::Ads::Present(engine());
    if (ads && PluginsInitialization::isPluginInitialized) ads->LoadRewarded(kRewardedPlacement);

    // All views go dark first, so a stored mode without a view leaves none showing.
    for (const Object& view : LevelsView)
        SetShown(view, false);
    Show(LevelsView, DataStorage::CurrentMode(), true);
    LevelsUpdate();

    if (!PluginsInitialization::isPluginInitialized) {
        engine().log().Info("Plugin not initilized...");
    } else if (ads) {
        ads->ShowInterstitial(kRewardedPlacement);
    }
    HideMenuNativeAds(engine());
    // A second pass hides a native ad that comes up after the first one.
    Invoke(&LevelSelection::deactivatenative, kNativeRehideSeconds);
}

void LevelSelection::deactivatenative() {
    HideMenuNativeAds(engine());
}

void LevelSelection::LevelsUpdate() {
    // Any stored mode other than 0 is treated as the second mode.
    if (DataStorage::CurrentMode() == 0) {
        ModeZeroUpdate();
    } else {
        ModeOneUpdate();
    }
}

void LevelSelection::ModeZeroUpdate() {
    int level = DataStorage::Level();
    level_range = level;
    if (platform::Transform* content = ScrollContent(LevelsView, 0)) {
        platform::Vec3 p = content->localPosition();
        // The offset is taken from where the content stands now, so a second call would scroll by
        // the same amount again. Start makes the one call per load.
        p.x -= ScrollOffset(level);
        content->SetLocalPosition(p);
    }
    current_level = level_range;
    ShowCells(0, kLastStuntCell, kStuntLevelIndexOffset, false);
}

void LevelSelection::ModeOneUpdate() {
    int level = DataStorage::Level2();
    // Stored level 3 becomes cell 23. The sum saturates because the stored number may be close to
    // the int limit.
    level_range = SaturatingAdd(level, kFirstSecondModeCell);
    // This grid's content moves in world space, the stunt grid's in its parent's.
    if (platform::Transform* content = ScrollContent(LevelsView, 1)) {
        platform::Vec3 p = content->position();
        p.x -= ScrollOffset(level);
        content->SetPosition(p);
    }
    current_level = level_range;
    // The negative offset turns a cell back into its level: cell 23 reads the stars and best time
    // of level 3.
    ShowCells(kFirstSecondModeCell, kLastSecondModeCell, -kFirstSecondModeCell, true);
}

void LevelSelection::ShowBestTime(int cell, int level) {
    if (cell < 0 || static_cast<std::size_t>(cell) >= bestTimes.size()) return;
    const platform::Ref<platform::Text>& label = bestTimes[static_cast<std::size_t>(cell)];
    if (!label) return;
    // A level without a stored time gets an empty, hidden label, so text left from the scene never
    // shows.
    const std::optional<float> best = DataStorage::BestTime(level);
    label->text = best ? "Best " + TimeSystem::Format(*best) : "";
    label->gameObject().SetActive(best.has_value());
}

void LevelSelection::ShowCells(int first, int last, int star_offset, bool swap_sprites) {
    // The two modes use the sprite pair in opposite order: entry 0 is the earned star when
    // swapped, entry 1 otherwise.
    const std::string& earned = stars_sprites[swap_sprites ? 0 : 1];
    const std::string& missing = stars_sprites[swap_sprites ? 1 : 0];
    // Widened so that range + 1 cannot overflow when level_range sits at the int limit.
    const std::int64_t range = level_range;
    for (int i = first; i <= last; ++i) {
        if (LevelSelection::Object row = Cell(stars, i)) {
            int count = DataStorage::Stars(i + star_offset);
            platform::Transform& t = row->transform();
            for (int k = 0; k < kStarsPerCell && static_cast<std::size_t>(k) < t.childCount();
                 ++k) {
                auto* image = t.GetChild(static_cast<std::size_t>(k))
                                  .gameObject()
                                  .GetComponent<platform::Image>();
                // With a count of 2, children 0 and 1 get the earned sprite and child 2 the
                // missing one.
                if (image) image->sprite = k < count ? earned : missing;
            }
        }
        ShowBestTime(i, i + star_offset);
        // With range 4, cells up to 4 are unlocked and 4 glows, cell 5 shows the video marker
        // without a lock, and cells from 6 on are locked.
        bool video_cell = i == range + 1;
        Show(levelsLock, i, i > range + 1);
        Show(SelectionGlow, i, i == range);
        Show(rewardObj, i, video_cell);
    }
}

void LevelSelection::LevelSelect(int value) {
    if (value > level_range) {
        // With level_range 4, a tap on cell 5 asks for a video, while cell 7 opens the notice in
        // place of the grid.
        if (static_cast<std::int64_t>(value) == static_cast<std::int64_t>(level_range) + 1) {
            ControlsHandling("WatchVideo");
        } else {
            Show(dialogues, 0, true);
            SetShown(levels, false);
        }
        return;
    }
    // The old glow must go out before current_level is overwritten, as that field is the only
    // record of which cell had it.
    Show(SelectionGlow, current_level, false);
    current_level = value;
    engine().log().Info("alliiii " + std::to_string(value));
    Show(SelectionGlow, value, true);
    ControlsHandling("Next");
}

void LevelSelection::ControlsHandling(std::string_view name) {
    if (name == "Back") {
        LoadRelative(engine(), -1);
    } else if (name == "Next") {
        bool stunt = DataStorage::CurrentMode() == 0;
        // Stunt cell 4 is shown as level 5 and stored as index 14; second-mode cell 23 is shown as
        // level 4 and stored as index 3. The shown number is taken before the stunt offset is
        // added.
        int level = stunt ? current_level : SaturatingAdd(current_level, -kFirstSecondModeCell);
        int shown = SaturatingAdd(level, 1);
        if (stunt) level = SaturatingAdd(level, kStuntLevelIndexOffset);
        DataStorage::current_level = level;
        engine().log().Info(std::to_string(level) + "  Level" + std::to_string(shown));
        LogAnalyticsEvent(engine(), std::string("LS_Next_") + (stunt ? "StntMode" : "DragMode") +
                                        "_LNo_" + std::to_string(shown));
        LoadRelative(engine(), 1);
    } else if (name == "Cancel") {
        Show(dialogues, 0, false);
        Show(dialogues, 1, false);
        SetShown(levels, true);
    } else if (name == "WatchVideo") {
        platform::Ads* ads = platform::Ads::Present(engine());
        if (ads && PluginsInitialization::isPluginInitialized) {
            ads->LoadRewarded(kRewardedPlacement);
            ads->ShowRewarded(kRewardedPlacement);
        }
        // Reopens the latch that onRewardedVideoCompleted closes, so that the requested video can
        // unlock a level.
        PluginsInitialization::isRewarded = false;
    }
}

void LevelSelection::onRewardedVideoCompleted() {
    engine().log().Info("UHD LevelSelection RewardVideoCallBack");
    if (PluginsInitialization::isRewarded) return;
    // Latched first: one video opens one level, whatever the unlock itself triggers.
    PluginsInitialization::isRewarded = true;
    VideoComplete();
}

// Opens the next level, saves it, and moves the marker and glow along by one cell, without
// redrawing the whole grid.
void LevelSelection::VideoComplete() {
    bool stunt = DataStorage::CurrentMode() == 0;
    int last = stunt ? kLastStuntCell : kLastSecondModeCell;
    // With every level of the mode open there is nothing to unlock: raising the stored progress
    // past the last level would point the gameplay scene at a level that does not exist.
    if (level_range < last) {
        Show(SelectionGlow, current_level, false);
        level_range = level_range + 1;
        if (stunt) {
            DataStorage::Level(level_range);
        } else {
            // Saved as a level of its own mode, not as a cell: cell 24 is stored as 4.
            DataStorage::Level2(level_range - kFirstSecondModeCell);
        }
        Show(rewardObj, level_range, false);
        // After the last cell there is no next one to offer. For the stunt mode, cell 20 already
        // belongs to the other grid.
        if (level_range != last) {
            Show(rewardObj, level_range + 1, true);
            Show(levelsLock, level_range + 1, false);
        }
        current_level = level_range;
        Show(SelectionGlow, current_level, true);
    } else {
        engine().log().Info("Every level of the mode is open already");
    }
    // Runs whether or not a level was opened, so the player always gets back to the grid.
    Show(dialogues, 1, false);
    SetShown(levels, true);
    SetInteractable(play, true);
}

}  // namespace stunt::game
