#pragma once

#include "platform/services/image_decoder.h"

namespace stunt::desktop {

// The game's icon, drawn by code so that the window and the installed icon files are one
// picture at every size: a road running up a sky-blue tile, with hopscotch squares on it.
// RGBA, `size` pixels square (at least 16).
platform::Picture GameIcon(int size);

}  // namespace stunt::desktop
