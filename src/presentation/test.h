#pragma once

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace stunt::game {

// A test widget for native ads: buttons show the native ad of placement 1 over an object and
// hide it again; the back button hides it too. Without an ad service it does nothing.
class Test : public platform::Component {
  public:
    static constexpr int kPlacement = 1;

    void Update() override;
    void Hide();
    void show(platform::GameObject& a);
};

}  // namespace stunt::game
