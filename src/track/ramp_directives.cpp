/*
 * Turns a ramp rule into an offset vector. Rules 1 to 6 index a table of single directions and
 * never call the pick; the rules with a choice select their own table and draw from it once. A
 * drawn number means a position in that table, so table order must agree with the numbering beside
 * the enum.
 */
#include "track/ramp_directives.h"

#include <array>
#include <cstddef>
#include <span>

namespace stunt::game {
namespace {

using platform::Vec3;

constexpr Vec3 kLeft{-1, 0, 0};
constexpr Vec3 kRight{1, 0, 0};
constexpr Vec3 kUp{0, 1, 0};
constexpr Vec3 kDown{0, -1, 0};
constexpr Vec3 kForward{0, 0, 1};
constexpr Vec3 kBack{0, 0, -1};
constexpr float kLurUpDistance = 20;

// Ordered by enum value minus one: L = 1 is entry 0, D = 6 is entry 5.
constexpr std::array kSingle{kLeft, kRight, kForward, kBack, kUp, kDown};
constexpr std::array kLeftRight{kLeft, kRight};
constexpr std::array kUpDown{kUp, kDown};
constexpr std::array kForwardBack{kForward, kBack};
constexpr std::array kLeftUpRight{kLeft, kRight, kUp};
constexpr std::array kLeftDownRight{kLeft, kRight, kDown};
constexpr std::array kLeftForwardRight{kLeft, kRight, kForward};
constexpr std::array kLeftBackRight{kLeft, kRight, kBack};
// Not the order of kSingle: up comes last here, so a draw of 5 is up and 2 is down.
constexpr std::array kAnyWay{kLeft, kRight, kDown, kForward, kBack, kUp};

// A pick outside the range (a broken source) counts as the first choice, never an index past
// the end.
std::size_t Draw(const RampPick& pick, std::size_t count) {
    const int n = static_cast<int>(count);
    // An empty std::function would throw when called, so it counts as a draw of 0.
    const int drawn = pick ? pick(n) : 0;
    return drawn >= 0 && drawn < n ? static_cast<std::size_t>(drawn) : 0;
}

}  // namespace

std::optional<Vec3> RampDisplacement(RampDirectives rule, float distance, const RampPick& pick) {
    const int value = static_cast<int>(rule);
    if (value >= 1 && value <= 6) return kSingle[static_cast<std::size_t>(value - 1)] * distance;

    // Only a view; the tables have static storage, so it stays valid after the switch.
    std::span<const Vec3> choices;
    switch (rule) {
        case RampDirectives::LR:
            choices = kLeftRight;
            break;
        case RampDirectives::UD:
            choices = kUpDown;
            break;
        case RampDirectives::FB:
            choices = kForwardBack;
            break;
        case RampDirectives::LUR:
            choices = kLeftUpRight;
            break;
        case RampDirectives::LDR:
            choices = kLeftDownRight;
            break;
        case RampDirectives::LFR:
            choices = kLeftForwardRight;
            break;
        case RampDirectives::LBR:
            choices = kLeftBackRight;
            break;
        case RampDirectives::RR:
            choices = kAnyWay;
            break;
        // Reached by None and by numbers outside the enum, before anything is drawn.
        default:
            return std::nullopt;
    }
    const std::size_t picked = Draw(pick, choices.size());
    // With distance 8, draw 0 gives (-8, 0, 0) but draw 2 gives (0, 20, 0).
    if (rule == RampDirectives::LUR && picked == 2) return kUp * kLurUpDistance;
    return choices[picked] * distance;
}

}  // namespace stunt::game
