#pragma once

namespace stunt::game {

// The tutorial's hint stages.
enum class Stage : int {
    None = 0,
    SpeedUp = 1,
    slow = 2,
    Left = 3,
    Right = 4,
    Traffic = 5,
};

}  // namespace stunt::game
