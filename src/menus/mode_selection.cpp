/*
 * Stores the picked mode at once and moves on to the next scene. Start replays the stored choice
 * through CommonFunctionality, which sets buttons and glow, and applies the mode-1 lock
 * afterwards. ButtonControl must store the choice before NextButton, which reads it back for the
 * event names.
 */
#include "menus/mode_selection.h"

#include <string>

#include "analytics/analytics_event.h"
#include "core/data_storage.h"
#include "core/saturating_add.h"
#include "menus/menu_widgets.h"
#include "platform/scene/engine.h"

namespace stunt::game {

void ModeSelection::Start() {
    CommonFunctionality(DataStorage::CurrentMode());
    SetShown(LockDialuge, false);
    if (DataStorage::Mode2Availability() == 0) {
        // Must follow CommonFunctionality, which enables every button but the chosen one and would
        // undo this.
        SetInteractable(At(ModeButtons, 1), false);
        SetShown(StairsLock, true);
    } else {
        SetShown(StairsLock, false);
    }
    HideMenuNativeAds(engine());
}

void ModeSelection::CommonFunctionality(int ID) {
    // A stored mode outside the buttons matches none of them: nothing is highlighted.
    for (std::size_t i = 0; i < ModeButtons.size(); ++i) {
        bool chosen = static_cast<int>(i) == ID;
        SetInteractable(ModeButtons[i], !chosen);
        SetShown(At(Glow, i), chosen);
    }
    DataStorage::CurrentMode(ID);
}

void ModeSelection::ButtonControl(int ID) {
    CommonFunctionality(ID);
    NextButton();
}

void ModeSelection::NextButton() {
    std::string word(ModeWord(DataStorage::CurrentMode()));
    LogAnalyticsEvent(engine(), "ModeS_" + word + "_Next_Btn");
    LogAnalyticsEvent(engine(), "Qix_sends" + word + "_Next_Btn");
    LoadRelative(engine(), +1);
}

void ModeSelection::BackButton() {
    LoadRelative(engine(), -1);
}

void ModeSelection::LockButton(bool action) {
    SetShown(LockDialuge, action);
}

void ModeSelection::AddRewardCash() {
    // The sum stops at the int limit, so a very large balance cannot wrap to a negative one.
    DataStorage::Cash(SaturatingAdd(DataStorage::Cash(), 1000));
}

}  // namespace stunt::game
