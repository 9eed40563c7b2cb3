#pragma once

#include <vector>

#include "platform/scene/math.h"

namespace stunt::platform {

// An authored movement: keyframes of an offset from a resting pose, by time in seconds.
struct MotionKey {
    float time = 0;
    Vec3 offset;  // added to the resting position, in the parent's axes
    Quat turn;    // applied on top of the resting rotation, in the parent's axes
};

enum class MotionWrap { Once, Loop, PingPong };
enum class MotionEase { Linear, Smooth };  // smooth: each stretch starts and ends at rest

struct MotionClip {
    std::vector<MotionKey> keys;  // by rising time; empty: no movement
    MotionWrap wrap = MotionWrap::Once;
    MotionEase ease = MotionEase::Smooth;

    float duration() const { return keys.empty() ? 0.0f : keys.back().time; }
    // Once: `time` past the end holds the last key; before the first key holds the first.
    MotionKey Sample(float time) const;
    // The clip plays on after `time` (a clip played once stops at its end).
    bool Running(float time) const;
};

}  // namespace stunt::platform
