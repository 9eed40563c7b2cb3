#pragma once

#include "platform/scene/component.h"

namespace stunt::game {

// Authored in the scenes as a marker; it has no behaviour of its own.
class RotaionDebug : public platform::Component {};

}  // namespace stunt::game
