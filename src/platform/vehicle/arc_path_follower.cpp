/*
 * Turns a list of points into a table of timed arcs and moves one object along it on fixed steps.
 * StartFollow must succeed first: it fills the table through Rebuild and resets the clock. After
 * that each FixedUpdate advances the clock, and PlaceMovedObject turns clock into eased time and
 * eased time into a position through PositionAt.
 */
#include "platform/vehicle/arc_path_follower.h"

#include <cmath>

#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace stunt::platform {
namespace {

// Chords per arc when measuring its length; the error is far below a frame's travel.
constexpr int kLengthSamples = 64;

// The product u * (1 - u) peaks at 0.25 in the middle, so the factor 4 makes the rise there
// exactly `height`. With height 5, u = 0.5 lifts by 5 and u = 0.25 by 3.75.
Vec3 ArcPoint(const Vec3& from, const Vec3& to, float height, float u) {
    return Lerp(from, to, u) + Vec3::Up() * (4.0f * height * u * (1.0f - u));
}

float ArcLength(const Vec3& from, const Vec3& to, float height) {
    float length = 0;
    Vec3 previous = from;
    for (int i = 1; i <= kLengthSamples; ++i) {
        Vec3 next = ArcPoint(from, to, height, static_cast<float>(i) / kLengthSamples);
        length += Distance(previous, next);
        previous = next;
    }
    return length;
}

}  // namespace

void ArcPathFollower::StartFollow() {
    if (!Rebuild()) return;
    clock_ = 0;
    PlaceMovedObject();
    running_ = true;
}

bool ArcPathFollower::Rebuild() {
    arcs_.clear();
    duration_ = 0;
    std::vector<Vec3> where;
    for (const Ref<GameObject>& point : points) {
        if (!point) {
            engine().log().Error("Arc path '" + name() + "' has a missing point; not started");
            return false;
        }
        where.push_back(point->transform().position());
    }
    if (where.empty()) {
        engine().log().Error("Arc path '" + name() + "' has no points; not started");
        return false;
    }
    // Written as a negation so that a NaN speed is refused too.
    if (!(speed > 0) || !std::isfinite(arcHeight)) {
        engine().log().Error("Arc path '" + name() +
                             "' needs a positive speed and a finite "
                             "height; not started");
        return false;
    }
    // Running sum of the arc times: arcs of 2 s and 3 s start at 0 and 2, and the sum 5 becomes
    // the duration.
    float start = 0;
    for (std::size_t i = 1; i < where.size(); ++i) {
        float seconds = ArcLength(where[i - 1], where[i], arcHeight) / speed;
        arcs_.push_back({where[i - 1], where[i], start, seconds});
        start += seconds;
    }
    if (!std::isfinite(start)) {
        engine().log().Error("Arc path '" + name() + "' is too long for its speed; not started");
        arcs_.clear();
        return false;
    }
    // A single point is a path of no length: it still starts, and ends on the next frames.
    if (arcs_.empty()) arcs_.push_back({where[0], where[0], 0, 0});
    duration_ = start;
    return true;
}

// A time past the end matches no arc and stays on the last one, where the clamp gives its end
// point.
Vec3 ArcPathFollower::PositionAt(float time) const {
    if (arcs_.empty()) return {};
    const Arc* arc = &arcs_.back();
    for (const Arc& candidate : arcs_) {
        if (time < candidate.start + candidate.duration) {
            arc = &candidate;
            break;
        }
    }
    float u = arc->duration > 0 ? Clamp01((time - arc->start) / arc->duration) : 1.0f;
    return ArcPoint(arc->from, arc->to, arcHeight, u);
}

void ArcPathFollower::PlaceMovedObject() {
    if (!movedObject) return;
    // The last step may carry the clock past the duration; PositionAt clamps the result.
    float progress = duration_ > 0 ? clock_ / duration_ : 1.0f;
    movedObject->transform().SetPosition(PositionAt(easing.Evaluate(progress) * duration_));
}

void ArcPathFollower::FixedUpdate() {
    if (!running_) return;
    if (clock_ > duration_) {
        // Cleared before the callbacks, so a handler that calls StartFollow keeps its new flight
        // running.
        running_ = false;
        onComplete.Invoke();
        // A copy: the hook may replace itself while it runs.
        if (auto end = onFlightEnd) end();
        return;
    }
    // A held flight (the level failed in the air) keeps the object where it hangs.
    if (!(holdWhile && holdWhile())) clock_ += engine().time().deltaTime();
    PlaceMovedObject();
}

}  // namespace stunt::platform
