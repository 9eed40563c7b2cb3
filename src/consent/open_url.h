#pragma once

#include <string>
#include <string_view>

#include "platform/scene/component.h"

namespace stunt::game {

// A link button: opens its address in the platform's browser.
class OpenURL : public platform::Component {
  public:
    std::string URl;

    void OpenURL1();

    // Hands an address to the platform's opener; one that the opener refuses is dropped with a
    // log line, and play goes on.
    static void Open(platform::Engine& engine, std::string_view url);
};

}  // namespace stunt::game
