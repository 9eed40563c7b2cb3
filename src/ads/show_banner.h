#pragma once

#include "platform/scene/component.h"
#include "platform/scene/routine.h"

namespace stunt::game {

// Shows or hides the banner when its screen opens, and can sweep icon and native ads away
// shortly after (for screens where they would cover the game).
class showBanner : public platform::Component {
  public:
    bool isBanner = false;  // show (true) or hide (false) the banner
    int Index = 0;          // banner placement
    bool CheckCrossPromotionOnGamePlay = false;

    void OnEnable() override;

  private:
    platform::Routine SweepSlots();
};

}  // namespace stunt::game
