#include "track/ramp_mover.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/physics/collider.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_random.h"
#include "platform/scene/transform.h"

namespace stunt::game {
namespace {

constexpr float kSoundDelay = 0.9f;
constexpr float kStepWait = 0.01f;  // game time between steps of the glide
// A step due at exactly a frame's end is taken in that frame despite the clock's rounding.
constexpr double kStepTolerance = 1e-4;
// Far beyond any glide; keeps the step count in range for a speed that never ends it.
constexpr double kMaxSteps = 1e12;
constexpr float kGlideEnd = 1.2f;  // the factor runs past 1, holding the ramp at rest a while

}  // namespace

void RampMover::OnCreate() {
    ramptomove = 0;
    Startpos = {};
    moverampbool = false;
    audioSource = GetComponent<platform::AudioSource>();
}

int RampMover::Pick(int count) {
    return randomSource ? randomSource(count) : platform::GameRandom::Of(engine()).Range(count);
}

void RampMover::OnTriggerEnter(platform::Collider& other) {
    if (ramptomove < 0 || static_cast<std::size_t>(ramptomove) >= Ramps.size() || moverampbool ||
        other.tag() != "Player")
        return;
    moverampbool = true;
    const auto offset = RampDisplacement(RampMoveDirect, RampDistanceFromPosition,
                                         [this](int count) { return Pick(count); });
    // An unknown rule leaves the mover busy for good: it never acts again.
    if (!offset) return;
    PlaceRamp(*offset);
}

void RampMover::PlaceRamp(const platform::Vec3& offset) {
    platform::Ref<platform::GameObject> ramp = Ramps[static_cast<std::size_t>(ramptomove)];
    if (ramp) {
        Startpos = ramp->transform().position();
        endpos = Startpos + offset;
        ramp->transform().SetPosition(endpos);
        ramp->SetActive(true);
    }
    Invoke(&RampMover::playsound, kSoundDelay);
    StartRoutine(MoveRamp(ramp));
}

platform::Routine RampMover::MoveRamp(platform::Ref<platform::GameObject> ramp) {
    // One step of the factor falls due every 0.01 s of game time. A frame longer than that takes
    // every step it covers, so the glide lasts as long at 10 frames a second as at 240. The
    // factor is counted in steps rather than summed, so that rounding cannot add or drop a step
    // at the end; a speed of zero or less never ends and the chain stops at this ramp.
    const double start = engine().time().timePrecise();
    std::int64_t steps = 0;
    auto place = [&] {
        if (ramp)
            ramp->transform().SetPosition(
                platform::Lerp(endpos, Startpos, platform::Clamp01(speed)));
    };
    place();
    do {
        co_await platform::WaitForSeconds{kStepWait};
        const double due = (engine().time().timePrecise() - start) / kStepWait + kStepTolerance;
        steps = std::max(steps + 1, static_cast<std::int64_t>(std::min(due, kMaxSteps)));
        speed = static_cast<float>(steps) * RampMovementSpeed;
        place();  // the last step too, so a long frame still lands the ramp at rest
    } while (!(speed > kGlideEnd));
    endpos = {};
    Startpos = {};
    speed = 0;
    if (ramp) transform().SetPosition(ramp->transform().position());  // the volume waits there
    moverampbool = false;
    ++ramptomove;
}

void RampMover::playsound() {
    if (audioSource) audioSource->Play();
}

}  // namespace stunt::game
