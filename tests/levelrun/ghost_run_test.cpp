/*
 * Turns recorded runs into bytes and back, and checks that nothing is lost and that unsuitable
 * bytes are refused with a reason. Poses are first placed on an integer grid by Quantise; only
 * that step rounds, so the file tests can demand exact equality. The refusal tests encode a good
 * run, change bytes at known places and, where a later check is meant, write a matching checksum
 * again. The offsets used there follow the file layout and must change with it.
 */
#include "levelrun/ghost_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace stunt::game {
namespace {

// A vehicle's run: it speeds up along a bending road, bounces on its springs, and is put back
// at a checkpoint once (a jump in every value).
GhostRun DrivenRun(std::size_t steps) {
    GhostRun run;
    run.level = 12;
    run.vehicle = 3;
    run.timeUsed = 31.5f;
    float speed = 0;
    platform::Vec3 at{0, 0.1f, 5};
    float yaw = 0;
    for (std::size_t i = 0; i < steps; ++i) {
        // The speed reaches its limit of 25 after about 125 steps; at 0.02 s a step the vehicle
        // then moves 0.5 units per step.
        speed = std::min(speed + 0.2f, 25.0f);
        yaw += 0.002f * std::sin(static_cast<float>(i) * 0.01f);
        at.x += std::sin(yaw) * speed * 0.02f;
        at.z += std::cos(yaw) * speed * 0.02f;
        at.y = 0.1f + 0.01f * std::sin(static_cast<float>(i) * 0.7f);
        if (i == steps / 2) at = {3, 4, 120};  // a respawn
        const platform::Quat turn{0.005f * std::sin(static_cast<float>(i)), std::sin(yaw / 2), 0,
                                  std::cos(yaw / 2)};
        // Quantise gives no value for a pose off the grid. The poses made here stay small and
        // finite, so the result can be used without a check.
        run.samples.push_back(*Quantise({at, turn}));
        // 3000 steps give six checkpoints, the first at step 499; 600 steps give just that one,
        // and 200 give none. The refusal test relies on the single checkpoint of its 600 steps.
        if (i % 500 == 499) run.checkpointSteps.push_back(static_cast<std::uint32_t>(i));
    }
    return run;
}

void ExpectSameRun(const GhostRun& a, const GhostRun& b) {
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.vehicle, b.vehicle);
    EXPECT_EQ(a.timeUsed, b.timeUsed);
    EXPECT_EQ(a.checkpointSteps, b.checkpointSteps);
    // The sizes must match before the loop, which reads both runs by the same index. The loop
    // stops at the first difference, since later steps may differ only as a consequence.
    ASSERT_EQ(a.samples.size(), b.samples.size());
    for (std::size_t i = 0; i < a.samples.size(); ++i)
        ASSERT_EQ(a.samples[i], b.samples[i]) << "step " << i;
}

TEST(GhostFile, ARunComesBackStepForStepInAFewKilobytesAMinute) {
    const GhostRun run = DrivenRun(3000);  // a minute of physics steps
    const std::vector<std::uint8_t> bytes = GhostFile::Encode(run);
    std::string error;
    auto back = GhostFile::Decode(bytes, 12, 3, error);
    ASSERT_TRUE(back) << error;
    ExpectSameRun(run, *back);
    // 16,384 bytes for 3000 steps allow less than 5.5 bytes a step, so this limit guards the
    // compression of smooth motion.
    EXPECT_LT(bytes.size(), 16u * 1024) << "bytes for a minute";
}

TEST(GhostFile, ValuesThatJumpAcrossTheWholeGridComeBackExactly) {
    // The worst case for the predictor: every step swings between the ends of the grid.
    GhostRun run;
    run.level = 0;
    run.vehicle = 0;
    // The fixed seed repeats the same values in each run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (int i = 0; i < 400; ++i) {
        GhostSample s;
        for (std::int32_t& v : s.values) {
            const int pick = static_cast<int>(random() % 4);
            // Going from the lowest to the highest value is a difference of 4,294,967,295, more
            // than a signed 32-bit number holds. The encoding must still restore it exactly.
            v = pick == 0   ? std::numeric_limits<std::int32_t>::min()
                : pick == 1 ? std::numeric_limits<std::int32_t>::max()
                : pick == 2 ? 0
                            : static_cast<std::int32_t>(random());
        }
        run.samples.push_back(s);
    }
    std::string error;
    auto back = GhostFile::Decode(GhostFile::Encode(run), 0, 0, error);
    ASSERT_TRUE(back) << error;
    ExpectSameRun(run, *back);
}

// Writes the lowest byte first, whatever the machine's own order: 0x7FC00000 becomes 00 00 C0 7F.
// The caller must leave room for four bytes at the offset.
void PutAt(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Rewrites the checksum, as a file made by another program would carry a right one.
void Reseal(std::vector<std::uint8_t>& bytes) {
    // The last four bytes hold the checksum of everything before them, so the data must be at
    // least four bytes long.
    const std::size_t body = bytes.size() - 4;
    PutAt(bytes, body, Crc32(std::span(bytes).first(body)));
}

TEST(GhostFile, DamagedForeignAndOtherVersionsAreRefusedWithTheReason) {
    const std::vector<std::uint8_t> good = GhostFile::Encode(DrivenRun(600));
    struct Case {
        const char* what;
        void (*spoil)(std::vector<std::uint8_t>&);
        int level, vehicle;
        const char* error;
    };
    // Cases that keep the old checksum must stop at the format or checksum check. Resealed ones
    // pass the checksum and reach the check they are named after, and the exact message shows
    // which one refused them.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, 12, 3, "not a ghost file"},
        {"another format", [](auto& b) { b[0] = 'P'; }, 12, 3, "not a ghost file"},
        {"one bit flipped", [](auto& b) { b[b.size() / 2] ^= 0x10; }, 12, 3, "damaged (checksum)"},
        {"cut short", [](auto& b) { b.resize(b.size() - 9); }, 12, 3, "damaged (checksum)"},
        {"another version",
         [](auto& b) {
             PutAt(b, 4, 2);
             Reseal(b);
         },
         12, 3, "of another version"},
        {"another level's file", [](auto&) {}, 13, 3, "of another level or vehicle"},
        {"another vehicle's file", [](auto&) {}, 12, 4, "of another level or vehicle"},
        {"more steps than an hour",
         [](auto& b) {
             PutAt(b, 20, GhostFile::kMaxSteps + 1);
             Reseal(b);
         },
         12, 3, "damaged (sizes)"},
        {"sizes that do not add up",
         [](auto& b) {
             PutAt(b, 28, 3);
             Reseal(b);
         },
         12, 3, "damaged (sizes)"},
        {"a checkpoint after the last step",
         [](auto& b) {
             // With 600 steps the valid indices are 0 to 599, so 600 is the first one outside. It
             // replaces the run's only checkpoint, 499.
             PutAt(b, 32, 600);
             Reseal(b);
         },
         12, 3, "damaged (checkpoints)"},
        {"more steps than the poses hold",
         [](auto& b) {
             // 5000 steps pass the size limits, but the data holds poses for only 600, so the
             // shortage is found while the poses are being decoded.
             PutAt(b, 20, 5000);
             Reseal(b);
         },
         12, 3, "damaged (poses)"},
        {"a time that is not a number",
         [](auto& b) {
             // These bits are a quiet NaN when read as a 32-bit float. NaN compares false with
             // everything, so a plain range test can let it through.
             PutAt(b, 16, 0x7FC00000u);
             Reseal(b);
         },
         12, 3, "damaged (sizes)"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        c.spoil(bytes);
        std::string error;
        EXPECT_FALSE(GhostFile::Decode(bytes, c.level, c.vehicle, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST(GhostFile, RandomPosesUnderARightChecksumNeverReadOutOfBounds) {
    std::vector<std::uint8_t> bytes = GhostFile::Encode(DrivenRun(200));
    std::mt19937 random(3);
    for (int round = 0; round < 200; ++round) {
        // The first 40 bytes and the checksum at the end are left alone, so the noise gets past
        // the early checks and reaches the pose decoder. Either outcome is allowed, a refusal or a
        // full run.
        for (std::size_t i = 40; i + 4 < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(random());
        Reseal(bytes);
        std::string error;
        auto run = GhostFile::Decode(bytes, 12, 3, error);
        if (run) {
            EXPECT_EQ(run->samples.size(), 200u);  // noise that decodes is still 200 poses
        }
    }
}

TEST(GhostGrid, PosesLandWithinHalfAUnitAndOffGridPosesAreRefused) {
    const GhostPose pose{{123.4567f, -0.0004f, 8000.25f}, {0.1f, -0.7f, 0.05f, 0.7053f}};
    const GhostPose back = Dequantise(*Quantise(pose));
    // Rounding to the nearest grid point moves a value by at most half a unit, hence 0.5 divided
    // by the units.
    EXPECT_NEAR(back.position.x, pose.position.x, 0.5 / GhostSample::kPositionUnits);
    EXPECT_NEAR(back.position.y, pose.position.y, 0.5 / GhostSample::kPositionUnits);
    EXPECT_NEAR(back.position.z, pose.position.z, 0.5 / GhostSample::kPositionUnits);
    EXPECT_NEAR(back.rotation.y, pose.rotation.y, 0.5 / GhostSample::kRotationUnits);
    EXPECT_NEAR(back.rotation.w, pose.rotation.w, 0.5 / GhostSample::kRotationUnits);
    // On the grid already: the same floats, bit for bit.
    EXPECT_EQ(*Quantise(back), *Quantise(pose));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Quantise({{nan, 0, 0}, {}}));
    EXPECT_FALSE(Quantise({{0, 0, 3e6f}, {}}));  // beyond about 2,000 km
    EXPECT_FALSE(Quantise({{0, 0, 0}, {0, std::numeric_limits<float>::infinity(), 0, 1}}));
}

}  // namespace
}  // namespace stunt::game
