#include "track/ramp_mover.h"

#include <cstddef>
#include <cstdint>

#include "platform/collider.h"
#include "platform/game_random.h"
#include "platform/transform.h"

namespace stunt::game {
namespace {

constexpr float kSoundDelay = 0.9f;
constexpr float kStepWait = 0.01f;  // game time: about one step per frame
constexpr float kGlideEnd = 1.2f;   // the factor runs past 1, holding the ramp at rest a while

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
    // The factor is counted in steps rather than summed, so that rounding cannot add or drop a
    // step at the end; a speed of zero or less never ends and the chain stops at this ramp.
    std::int64_t steps = 0;
    do {
        if (ramp)
            ramp->transform().SetPosition(
                platform::Lerp(endpos, Startpos, platform::Clamp01(speed)));
        ++steps;
        speed = static_cast<float>(steps) * RampMovementSpeed;
        co_await platform::WaitForSeconds{kStepWait};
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
