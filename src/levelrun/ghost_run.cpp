/*
 * Turns vehicle poses into whole numbers and back, and a recorded run into one block of bytes and
 * back. Encode packs the samples through PoseEncoder, then writes a fixed header, the checkpoint
 * steps, the packed poses and a checksum. Decode reads the header at fixed offsets, so a field
 * added or moved in one must change in the other. It hands out a run only once every check has
 * passed. No state is kept between calls.
 */
#include "levelrun/ghost_run.h"

#include <cmath>
#include <cstring>

#include "levelrun/pose_coder.h"

namespace stunt::game {
namespace {

constexpr std::uint8_t kMagic[4] = {'H', 'H', 'G', 'H'};
constexpr std::size_t kHeaderBytes = 32;

std::optional<std::int32_t> OnGrid(float value, float units) {
    const double scaled = std::nearbyint(static_cast<double>(value) * units);
    if (!std::isfinite(scaled) || scaled < INT32_MIN || scaled > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(scaled);
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Does no bounds check: the caller must make sure that four bytes exist from `at`.
std::uint32_t Get32(std::span<const std::uint8_t> in, std::size_t at) {
    std::uint32_t v = 0;
    // Widened before the shift, as a byte promoted to int could overflow at 24 bits.
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(in[at + i]) << (8 * i);
    return v;
}

std::uint32_t FloatBits(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

float BitsFloat(std::uint32_t bits) {
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::optional<GhostRun> Refuse(std::string& error, std::string why) {
    error = std::move(why);
    return std::nullopt;
}

}  // namespace

std::optional<GhostSample> Quantise(const GhostPose& pose) {
    const float parts[GhostSample::kValues] = {pose.position.x, pose.position.y, pose.position.z,
                                               pose.rotation.x, pose.rotation.y, pose.rotation.z,
                                               pose.rotation.w};
    GhostSample sample;
    for (std::size_t i = 0; i < GhostSample::kValues; ++i) {
        auto v =
            OnGrid(parts[i], i < 3 ? GhostSample::kPositionUnits : GhostSample::kRotationUnits);
        // One part off the grid refuses the whole pose.
        if (!v) return std::nullopt;
        sample.values[i] = *v;
    }
    return sample;
}

GhostPose Dequantise(const GhostSample& s) {
    // Both units are powers of two, so the division adds no rounding: 1536 / 1024 gives back 1.5.
    auto at = [&](std::size_t i, float units) { return static_cast<float>(s.values[i]) / units; };
    constexpr float p = GhostSample::kPositionUnits;
    constexpr float r = GhostSample::kRotationUnits;
    return {{at(0, p), at(1, p), at(2, p)}, {at(3, r), at(4, r), at(5, r), at(6, r)}};
}

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) {
        crc ^= b;
        // `0u - (crc & 1u)` is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string GhostFile::PathFor(int level, int vehicle) {
    return std::string(kFolder) + "/level_" + std::to_string(level) + "_vehicle_" +
           std::to_string(vehicle) + ".ghost";
}

std::vector<std::uint8_t> GhostFile::Encode(const GhostRun& run) {
    PoseEncoder encoder(GhostSample::kValues);
    for (const GhostSample& s : run.samples)
        encoder.Add(s.values);
    const std::vector<std::uint8_t> poses = encoder.Finish();

    std::vector<std::uint8_t> out(kMagic, kMagic + 4);
    Put32(out, kVersion);  // the version, then two bytes kept at zero
    Put32(out, static_cast<std::uint32_t>(run.level));
    Put32(out, static_cast<std::uint32_t>(run.vehicle));
    Put32(out, FloatBits(run.timeUsed));
    Put32(out, static_cast<std::uint32_t>(run.samples.size()));
    Put32(out, static_cast<std::uint32_t>(run.checkpointSteps.size()));
    Put32(out, static_cast<std::uint32_t>(poses.size()));
    for (std::uint32_t step : run.checkpointSteps)
        Put32(out, step);
    out.insert(out.end(), poses.begin(), poses.end());
    // The checksum is computed before Put32 appends, so it covers everything but itself.
    Put32(out, Crc32(out));
    return out;
}

std::optional<GhostRun> GhostFile::Decode(std::span<const std::uint8_t> in, int level, int vehicle,
                                          std::string& error) {
    // The shortest length let through is 36 bytes, which keeps the fixed-offset reads below in
    // bounds.
    if (in.size() < kHeaderBytes + 4 || std::memcmp(in.data(), kMagic, 4) != 0)
        return Refuse(error, "not a ghost file");
    const std::size_t body = in.size() - 4;
    if (Crc32(in.first(body)) != Get32(in, body)) return Refuse(error, "damaged (checksum)");
    if (Get32(in, 4) != kVersion) return Refuse(error, "of another version");
    GhostRun run;
    run.level = static_cast<std::int32_t>(Get32(in, 8));
    run.vehicle = static_cast<std::int32_t>(Get32(in, 12));
    if (run.level != level || run.vehicle != vehicle)
        return Refuse(error, "of another level or vehicle");
    run.timeUsed = BitsFloat(Get32(in, 16));
    const std::uint32_t steps = Get32(in, 20);
    const std::uint32_t checkpoints = Get32(in, 24);
    const std::uint32_t packed = Get32(in, 28);
    // The sum is in 64 bits so that a huge packed size cannot wrap. With 2 checkpoints and 100
    // packed bytes, the body must be 32 + 8 + 100 = 140. The cap on steps bounds the resize below.
    if (!std::isfinite(run.timeUsed) || run.timeUsed < 0 || steps == 0 || steps > kMaxSteps ||
        checkpoints > kMaxCheckpoints ||
        kHeaderBytes + 4ull * checkpoints + packed != static_cast<std::uint64_t>(body))
        return Refuse(error, "damaged (sizes)");
    for (std::uint32_t i = 0; i < checkpoints; ++i) {
        run.checkpointSteps.push_back(Get32(in, kHeaderBytes + std::size_t{4} * i));
        // Each checkpoint step must be the index of a stored sample.
        if (run.checkpointSteps.back() >= steps) return Refuse(error, "damaged (checkpoints)");
    }
    PoseDecoder decoder(GhostSample::kValues,
                        in.subspan(kHeaderBytes + std::size_t{4} * checkpoints, packed));
    run.samples.resize(steps);
    for (GhostSample& s : run.samples) {
        if (!decoder.Next(s.values)) return Refuse(error, "damaged (poses)");
    }
    return run;
}

}  // namespace stunt::game
