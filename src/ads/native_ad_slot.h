#pragma once

#include "platform/scene/component.h"

namespace stunt::game {

// A native ad laid over this object while the slot is enabled. It needs only the ad service to
// be there, not its start report.
class NativeAdSlot : public platform::Component {
  public:
    int sceneIndex = 0;  // placement of the native ad

    void OnEnable() override;
    void OnDisable() override;
    // Hides the native ad but leaves the slot enabled; a later disable hides it again.
    void ForceDisable();
};

}  // namespace stunt::game
