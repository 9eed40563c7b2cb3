/*
 * Lets the player pick an environment and move on only if the stored level opens it. Start chooses
 * the initial environment and hands it to CommonTask, which redraws the controls and stores the
 * choice. NextButton reads that stored choice back, so CommonTask has to run before it, as
 * ButtonControl does.
 */
#include "menus/env_selection.h"

#include <string>

#include "analytics/analytics_event.h"
#include "core/data_storage.h"
#include "core/saturating_add.h"
#include "menus/menu_widgets.h"
#include "platform/scene/engine.h"

namespace stunt::game {
namespace {

constexpr std::string_view kNewWorld2 = "NewWorld2";
constexpr std::string_view kNewWorld6 = "NewWorld6";

// Shows or hides the label of the next control.
void SetLabelShown(const platform::Ref<platform::Button>& next, bool shown) {
    if (!next) return;
    const auto& children = next->transform().children();
    if (!children.empty()) children.front()->gameObject().SetActive(shown);
}

}  // namespace

// Level 2 opens environment 1 and level 6 opens environment 2; other environment numbers count as
// open.
bool EnvSelection::IsOpen(int env, int level) {
    if (env == 1) return level > 1;
    if (env == 2) return level > 5;
    return true;
}

std::string_view EnvSelection::EnvWord(int env) {
    if (env == 0) return "city";
    if (env == 1) return "Space";
    return "Mountain";
}

void EnvSelection::Start() {
    const int level = DataStorage::Level();
    SetShown(At(lockImg, 0), level < 2);
    SetShown(At(lockImg, 1), level < 6);

    platform::PreferenceStore& prefs = engine().preferences();
    int chosen = 0;
    // The flag is written as the dialog opens, so the next entry at the same level falls through
    // to the stored environment.
    if (level == 2 && prefs.GetInt(kNewWorld2) == 0) {
        SetShown(UnlockDialog, true);
        prefs.SetInt(kNewWorld2, 1);
        chosen = 1;
    } else if (level == 6 && prefs.GetInt(kNewWorld6) == 0) {
        SetShown(UnlockDialog, true);
        prefs.SetInt(kNewWorld6, 1);
        chosen = 2;
    } else {
        SetShown(UnlockDialog, false);
        chosen = DataStorage::Current_Env();
    }
    CommonTask(chosen);
    HideMenuNativeAds(engine());
}

void EnvSelection::CommonTask(int ID) {
    const int level = DataStorage::Level();
    // A stored environment outside the buttons matches none of them: nothing is highlighted.
    for (std::size_t i = 0; i < Buttons.size(); ++i) {
        // Unselected buttons stay usable even for locked environments, so a player can select one
        // and read how to open it.
        if (static_cast<int>(i) != ID) {
            SetInteractable(Buttons[i], true);
            SetShown(At(Glow, i), false);
            SetShown(At(LockTextBar, i), false);
            continue;
        }
        bool open = IsOpen(ID, level);
        // The next control follows the selected environment alone: choosing environment 2 at level
        // 4 disables it, hides its label and shows the lock text.
        SetInteractable(NextBtn, open);
        SetShown(At(LockTextBar, i), !open);
        SetLabelShown(NextBtn, open);
        SetInteractable(Buttons[i], true);
        SetShown(At(Glow, i), true);
    }
    DataStorage::Current_Env(ID);
    engine().log().Info(std::to_string(ID) + " Environment ");
}

// Selects and continues in one press; for a locked environment only the selection takes effect.
void EnvSelection::ButtonControl(int ID) {
    CommonTask(ID);
    NextButton();
}

void EnvSelection::NextButton() {
    const int env = DataStorage::Current_Env();
    const int level = DataStorage::Level();
    engine().log().Info("next button " + std::to_string(env));
    // A locked choice may have been stored, so the rule is applied again before leaving.
    if (!IsOpen(env, level)) return;  // the screen stays
    LogAnalyticsEvent(engine(), "EnvSel_" + std::string(EnvWord(env)) + "_Next_Btn");
    LoadRelative(engine(), +1);
}

void EnvSelection::BackButton() {
    LoadRelative(engine(), -1);
}

void EnvSelection::CloseUnlockDialog() {
    SetShown(UnlockDialog, false);
}

void EnvSelection::AddRewardCash() {
    DataStorage::Cash(SaturatingAdd(DataStorage::Cash(), 1000));
}

}  // namespace stunt::game
