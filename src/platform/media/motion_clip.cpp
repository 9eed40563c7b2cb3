/*
 * Samples an authored movement at a given time. Sample first folds the time into the clip through
 * Wrapped, then finds the two keys around it and blends them; Running tells a caller whether to
 * keep advancing.
 */
#include "platform/media/motion_clip.h"

#include <algorithm>
#include <cmath>

namespace stunt::platform {
namespace {

float Wrapped(const MotionClip& clip, float time) {
    const float length = clip.duration();
    if (length <= 0 || clip.wrap == MotionWrap::Once) return time;
    // A time exactly at the length wraps to 0, so a loop goes straight back to its first key.
    if (clip.wrap == MotionWrap::Loop) return std::fmod(std::max(time, 0.0f), length);
    const float there_and_back = std::fmod(std::max(time, 0.0f), 2 * length);
    // The second half of the cycle runs backwards: with a length of 2, time 3 samples at 4 - 3 =
    // 1.
    return there_and_back <= length ? there_and_back : 2 * length - there_and_back;
}

}  // namespace

MotionKey MotionClip::Sample(float time) const {
    if (keys.empty()) return {};
    const float t = Wrapped(*this, time);
    if (t <= keys.front().time) return keys.front();
    if (t >= keys.back().time) return keys.back();
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](float at, const MotionKey& k) { return at < k.time; });
    const MotionKey& b = *next;
    const MotionKey& a = *(next - 1);
    float u = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1.0f;
    // Smoothstep flattens both ends of the stretch: u = 0.25 becomes 0.15625, while 0.5 stays 0.5.
    if (ease == MotionEase::Smooth) u = u * u * (3 - 2 * u);
    return {t, Lerp(a.offset, b.offset, u), Slerp(a.turn, b.turn, u)};
}

bool MotionClip::Running(float time) const {
    return !keys.empty() && (wrap != MotionWrap::Once || time < duration());
}

}  // namespace stunt::platform
