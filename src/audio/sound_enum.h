#pragma once

namespace stunt::game {

// Which saved volume a component follows.
enum class soundEnum : int {
    Music = 0,  // "Music"
    Audio = 1,  // "Sound", the sound effects
};

}  // namespace stunt::game
