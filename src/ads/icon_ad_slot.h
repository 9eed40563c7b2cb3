#pragma once

#include "platform/scene/component.h"

namespace stunt::game {

// An icon ad laid over this object while the slot is enabled. It needs only the ad service to
// be there, not its start report.
class IconAdSlot : public platform::Component {
  public:
    int sceneIndex = 0;  // placement of the icon ad

    void OnEnable() override;
    void OnDisable() override;
    // Removes the icon ad but leaves the slot enabled; a later disable removes it again.
    void ForceDisable();
};

}  // namespace stunt::game
