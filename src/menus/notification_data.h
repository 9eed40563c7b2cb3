#pragma once

#include <string>

namespace stunt::game {

// One text of the next-day reminder, set in the scene.
struct notificationData {
    std::string Line1;  // title
    std::string Line2;  // text
};

}  // namespace stunt::game
