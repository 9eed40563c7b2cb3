#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/scene/math.h"

namespace stunt::game {

// A vehicle's pose at one physics step.
struct GhostPose {
    platform::Vec3 position;
    platform::Quat rotation;
};

// A pose on the ghost's grid: the position in 1/1024 m, the rotation's four parts in 1/32768.
// The ghost stores and shows poses on this grid, so what a player sees of a stored run is
// exactly the grid pose of that run at each step (within half a millimetre of the vehicle),
// with no drift: every step is decoded to its own grid values, never summed from rounded ones.
struct GhostSample {
    static constexpr std::size_t kValues = 7;
    static constexpr float kPositionUnits = 1024.0f;
    static constexpr float kRotationUnits = 32768.0f;
    std::array<std::int32_t, kValues> values{};
    friend bool operator==(const GhostSample&, const GhostSample&) = default;
};

// Nothing when the pose is not finite or lies beyond the grid (about 2,000 km out).
std::optional<GhostSample> Quantise(const GhostPose& pose);
GhostPose Dequantise(const GhostSample& sample);

// One run as a ghost: the pose at every step the level clock ran, from the start to the
// finish, and the step at which each checkpoint was passed, in the order passed.
struct GhostRun {
    int level = 0;
    int vehicle = 0;
    float timeUsed = 0;  // the level clock's time taken, as the complete screen shows it
    std::vector<GhostSample> samples;
    std::vector<std::uint32_t> checkpointSteps;
};

// The ghost file: a header (magic, version, level, vehicle, time, counts), the checkpoint
// steps, the packed poses, and a CRC-32 of all that; little-endian throughout.
class GhostFile {
  public:
    static constexpr std::uint16_t kVersion = 1;
    static constexpr std::uint32_t kMaxSteps = 50 * 60 * 60;  // an hour of driving
    static constexpr std::uint32_t kMaxCheckpoints = 1024;
    static constexpr std::size_t kMaxBytes = 8u << 20;
    static constexpr const char* kFolder = "ghosts";

    // "ghosts/level_<index>_vehicle_<number>.ghost" in the data folder.
    static std::string PathFor(int level, int vehicle);

    static std::vector<std::uint8_t> Encode(const GhostRun& run);
    // The run, or nothing with `error` saying why: damaged, of another version, or of another
    // level or vehicle than the one asked for.
    static std::optional<GhostRun> Decode(std::span<const std::uint8_t> in, int level, int vehicle,
                                          std::string& error);
};

std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

}  // namespace stunt::game
