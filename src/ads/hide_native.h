#pragma once

#include "platform/scene/component.h"

namespace stunt::game {

// Removes a native ad left over from an earlier screen when this object is shown.
class HideNative : public platform::Component {
  public:
    int Index = 0;  // native placement to hide

    void OnEnable() override;
};

}  // namespace stunt::game
