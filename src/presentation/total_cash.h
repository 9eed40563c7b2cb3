#pragma once

#include "platform/media/widgets.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace stunt::game {

// A live readout of the saved cash ("1250$"), or of the experience points when IsXPs is set.
class totalCash : public platform::Component {
  public:
    platform::Ref<platform::Text> CashText;
    bool IsXPs = false;

    void Update() override;
};

}  // namespace stunt::game
