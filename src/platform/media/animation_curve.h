#pragma once

#include <cstddef>
#include <vector>

namespace stunt::platform {

// One key of a curve: the value at a time and the slopes on either side of it.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving the key
};

// A scalar curve over time: cubic Hermite between neighbouring keys, flat outside the keys.
// Authored curves (easing, count-up behaviours) map a progress to a fraction.
class AnimationCurve {
  public:
    AnimationCurve() = default;
    explicit AnimationCurve(const std::vector<Keyframe>& keys);

    // A straight line from (start, from) to (end, to).
    static AnimationCurve Linear(float start, float from, float end, float to);
    // Slow out of the start, slow into the end (flat tangents at both keys).
    static AnimationCurve EaseInOut(float start, float from, float end, float to);

    // The value at `time`; the first key's value before it, the last key's after it, and 0 for a
    // curve without keys.
    float Evaluate(float time) const;

    // Inserts a key in time order. Refuses (returns -1) a key with a non-finite time or value, or
    // at a time that already has a key; otherwise returns its index.
    int AddKey(const Keyframe& key);
    const std::vector<Keyframe>& keys() const { return keys_; }
    std::size_t length() const { return keys_.size(); }

  private:
    std::vector<Keyframe> keys_;  // strictly increasing times
};

}  // namespace stunt::platform
