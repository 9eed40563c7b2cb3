#pragma once

#include "platform/scene/game_object.h"

namespace stunt::content {

// The main menu's smaller pieces, placed once its panels are built:
// - "CashText" on the main panel, the saved cash as it changes (`totalCash`);
// - "PrivacyPolicy" on the settings panel, which opens the studio's privacy page from the
//   settings (`OpenURL`);
// - the exit question opens over an interstitial of placement 4 (`ShowAds`).
class MenuPieces {
  public:
    static void AddToMainMenu(platform::GameObject& main_panel, platform::GameObject& settings,
                              platform::GameObject& exit);
};

}  // namespace stunt::content
