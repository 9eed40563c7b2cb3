#pragma once

#include <string_view>
#include <vector>

#include "platform/media/widgets.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

namespace stunt::game {

// The mode-selection screen: mode 0 is always open, mode 1 once "Mode2Availability" is set.
// The choice goes straight into "CurrentMode".
class ModeSelection : public platform::Component {
  public:
    std::vector<platform::Ref<platform::Button>> ModeButtons;  // entry i is mode i
    std::vector<platform::Ref<platform::Image>> Glow;          // highlight of each mode button
    platform::Ref<platform::GameObject> StairsLock;            // lock overlay on the mode-1 button
    platform::Ref<platform::GameObject> LockDialuge;           // "mode 1 is still locked"

    void Start() override;

    void CommonFunctionality(int ID);
    void ButtonControl(int ID);
    void NextButton();
    void BackButton();
    void LockButton(bool action);
    // Reward event of the screen's rewarded-video control.
    void AddRewardCash();

    // The mode's word in analytics event names.
    static std::string_view ModeWord(int mode) { return mode == 0 ? "StntMode" : "DragMode"; }
};

}  // namespace stunt::game
