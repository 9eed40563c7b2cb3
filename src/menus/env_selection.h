#pragma once

#include <string_view>
#include <vector>

#include "platform/media/widgets.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

namespace stunt::game {

// The environment-selection screen. Environment 0 is always open, 1 once "Level" is above 1,
// 2 once it is above 5. Entering with "Level" exactly 2 or 6 announces the new environment
// once per install and preselects it. The choice goes into "CurrentEnv", locked or not.
class EnvSelection : public platform::Component {
  public:
    std::vector<platform::Ref<platform::Button>> Buttons;  // entry i is environment i
    std::vector<platform::Ref<platform::Image>> Glow;      // highlight of each button
    // Entry 0: lock picture of environment 1; entry 1: lock picture of environment 2.
    std::vector<platform::Ref<platform::GameObject>> lockImg;
    // How to open each environment; shown while that locked environment is selected.
    std::vector<platform::Ref<platform::GameObject>> LockTextBar;
    platform::Ref<platform::Button> NextBtn;  // its first child is its label
    platform::Ref<platform::GameObject> UnlockDialog;

    void Start() override;

    void CommonTask(int ID);
    void ButtonControl(int ID);
    void NextButton();
    void BackButton();
    void CloseUnlockDialog();
    // Reward event of the screen's rewarded-video control.
    void AddRewardCash();

    // The opening rule, with `level` the stored "Level".
    static bool IsOpen(int env, int level);
    static std::string_view EnvWord(int env);
};

}  // namespace stunt::game
