/*
 * Builds curves from keys and evaluates them. Constructors and factories all feed AddKey, which
 * keeps key times finite, distinct and rising. Evaluate relies on that order for its binary search
 * and for dividing by the gap between two keys.
 */
#include "platform/media/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace stunt::platform {

AnimationCurve::AnimationCurve(const std::vector<Keyframe>& keys) {
    for (const Keyframe& key : keys)
        AddKey(key);
}

AnimationCurve AnimationCurve::Linear(float start, float from, float end, float to) {
    float span = end - start;
    // With start equal to end the slope falls back to 0, and AddKey then refuses the second key,
    // leaving a constant curve at `from`.
    float slope = span != 0 ? (to - from) / span : 0;
    return AnimationCurve({{start, from, slope, slope}, {end, to, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float start, float from, float end, float to) {
    return AnimationCurve({{start, from, 0, 0}, {end, to, 0, 0}});
}

int AnimationCurve::AddKey(const Keyframe& key) {
    if (!std::isfinite(key.time) || !std::isfinite(key.value)) return -1;
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (at != keys_.end() && at->time == key.time) return -1;
    at = keys_.insert(at, key);
    return static_cast<int>(at - keys_.begin());
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (!(time > keys_.front().time)) return keys_.front().value;  // also a NaN time
    // Returning here also guarantees that the search below finds a key, so `next` can be
    // dereferenced.
    if (time >= keys_.back().time) return keys_.back().value;

    // First key after `time`; the segment [a, b] has a positive span since times are distinct.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    float span = b.time - a.time;
    // An infinite tangent authors a step: hold the left value until the next key.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;

    // Tangents are slopes per unit of time, so they are multiplied by the span once time is
    // rescaled to 0..1. EaseInOut(0, 0, 2, 10) at time 0.5 gives s = 0.25, h01 = 0.15625 and a
    // value of 1.5625.
    float s = (time - a.time) / span;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace stunt::platform
