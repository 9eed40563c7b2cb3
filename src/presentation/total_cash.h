#pragma once

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/widgets.h"

namespace stunt::game {

// A live readout of the saved cash ("1250$"), or of the experience points when IsXPs is set.
class totalCash : public platform::Component {
  public:
    platform::Ref<platform::Text> CashText;
    bool IsXPs = false;

    void Update() override;
};

}  // namespace stunt::game
