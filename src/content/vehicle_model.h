#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/renderer.h"
#include "platform/scene/math.h"

namespace stunt::content {

// The paints a vehicle's parts are made of; each vehicle has its own paint and trim colours,
// the others are shared looks.
enum class PartMaterial {
    Paint,
    Trim,
    Glass,
    Chrome,
    Dark,
    Rubber,
    Headlight,
    Brakelight,  // lit while braking
    Indicator,
    Neon,  // the trim colour, glowing
};

// One part of a vehicle's looks, placed in fractions of its body box (the chassis collider):
// x across (-0.5 left to 0.5 right), y up (-0.5 bottom to 0.5 roof), z along (0.5 the front).
struct VehiclePart {
    std::string name;
    platform::MeshShape shape = platform::MeshShape::Box;
    PartMaterial material = PartMaterial::Paint;
    platform::Vec3 position;
    platform::Vec3 size{1, 1, 1};
    platform::Vec3 eulerAngles;  // degrees
};

struct VehicleModel {
    std::string name;
    std::vector<VehiclePart> parts;
    // Axles beyond the tuning's front and rear ones (an articulated bus's middle axle), as z
    // fractions of the body box: a pair of wheels each, for the looks only.
    std::vector<float> extraAxles;
};

struct VehicleModelFile {
    VehicleModel model;
    std::vector<std::string> errors;  // "file:line: why"
    bool ok() const { return errors.empty(); }
};

// Reads the part lists of content/vehicles/<model>.parts:
//     part <name> <shape> <material> <x> <y> <z> <width> <height> <length> [<pitch> <yaw> <roll>]
//     axle <z>
// with '#' comments and blank lines. A model needs a part named "Body" in paint and at least one
// brake light.
class VehicleModelLoader {
  public:
    static constexpr const char* kFolder = "vehicles";
    static constexpr const char* kExtension = ".parts";
    static constexpr std::size_t kMaxParts = 96;
    static constexpr std::size_t kMaxExtraAxles = 4;
    static constexpr std::uintmax_t kMaxFileBytes = 1 << 16;

    static VehicleModelFile Load(const std::filesystem::path& content_dir,
                                 const std::string& model);
    static VehicleModelFile Parse(std::string_view text, std::string_view file);
    // A model name is a plain file stem: lower-case letters, digits and '_' (no paths).
    static bool ValidName(std::string_view model);
};

}  // namespace stunt::content
