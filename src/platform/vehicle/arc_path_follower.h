#pragma once

#include <functional>
#include <vector>

#include "platform/media/animation_curve.h"
#include "platform/scene/component.h"
#include "platform/scene/event_list.h"
#include "platform/scene/math.h"
#include "platform/scene/ref.h"

namespace stunt::platform {

class GameObject;

// Flies an object along a chain of arcs through authored points. Each arc joins two neighbouring
// points as a parabola rising `arcHeight` above the middle of its chord; the flight takes the
// path's length divided by `speed`, reshaped by the easing curve. The flight advances on the
// engine's fixed steps, so the body it carries meets physics at the same points of the arc at any
// frame rate. The game installs what holds the flight and what ends it, so the follower stays
// free of game classes.
class ArcPathFollower : public Component {
  public:
    // Authored.
    std::vector<Ref<GameObject>> points;  // the path, in order; read afresh at each start
    float arcHeight = 5.0f;               // world units above each chord's middle
    float speed = 10.0f;                  // world units of path per second of game time
    AnimationCurve easing = AnimationCurve::Linear(0, 0, 1, 1);  // progress -> progress
    EventList<> onComplete;

    // Installed by the game. While holdWhile() is true the clock stands still and the moved
    // object is held at its point of the arc; onFlightEnd runs after onComplete.
    std::function<bool()> holdWhile;
    std::function<void()> onFlightEnd;

    // What flies; set by the game before StartFollow().
    Ref<GameObject> movedObject;

    // Rebuilds the path from the points' current positions, sets the clock to 0, puts the moved
    // object at the first point and begins running. Without points or with a speed that gives
    // no finite duration it logs and stays idle.
    void StartFollow();

    bool running() const { return running_; }
    float clock() const { return clock_; }
    float duration() const { return duration_; }
    // The point of the path `time` seconds into the flight (clamped to the path's ends).
    Vec3 PositionAt(float time) const;

    // One step of the flight: ends it once its clock has passed the duration, else moves on.
    void FixedUpdate() override;

  private:
    struct Arc {
        Vec3 from, to;
        float start = 0;     // seconds into the flight
        float duration = 0;  // seconds
    };

    bool Rebuild();
    void PlaceMovedObject();

    std::vector<Arc> arcs_;
    float duration_ = 0;
    float clock_ = 0;
    bool running_ = false;
};

}  // namespace stunt::platform
