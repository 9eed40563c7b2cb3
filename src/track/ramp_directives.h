#pragma once

#include <functional>
#include <optional>

#include "platform/scene/math.h"

namespace stunt::game {

// Which way a ramp mover shows each ramp away from its resting place. The two- to six-way rules
// draw a pick for every ramp they place.
enum class RampDirectives : int {
    None = 0,  // the ramp never moves
    L = 1,
    R = 2,
    F = 3,
    B = 4,
    U = 5,
    D = 6,
    LR = 7,    // 0 left, 1 right
    UD = 8,    // 0 up, 1 down
    FB = 9,    // 0 forward, 1 back
    LUR = 10,  // 0 left, 1 right, 2 up by a fixed 20
    LDR = 11,  // 0 left, 1 right, 2 down
    LFR = 12,  // 0 left, 1 right, 2 forward
    LBR = 13,  // 0 left, 1 right, 2 back
    RR = 14,   // 0 left, 1 right, 2 down, 3 forward, 4 back, 5 up
};

// Draws an integer from 0 up to, not including, the count it is given.
using RampPick = std::function<int(int count)>;

// The offset from the resting place at which `rule` shows a ramp, `distance` away (the up pick
// of LUR always 20), drawing from `pick` where the rule has a choice. Empty for a value outside
// 1 to 14.
std::optional<platform::Vec3> RampDisplacement(RampDirectives rule, float distance,
                                               const RampPick& pick);

}  // namespace stunt::game
