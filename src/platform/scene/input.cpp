/*
 * Sets an edge only when the held state really changes, so repeated presses of a held key raise
 * none.
 */
#include "platform/scene/input.h"

namespace stunt::platform {

void Input::Press(Key key) {
    if (!held_[Index(key)]) down_[Index(key)] = true;
    held_[Index(key)] = true;
}

void Input::Release(Key key) {
    if (held_[Index(key)]) up_[Index(key)] = true;
    held_[Index(key)] = false;
}

void Input::EndFrame() {
    down_.fill(false);
    up_.fill(false);
}

}  // namespace stunt::platform
