#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/vehicle_model.h"
#include "menus/specification.h"
#include "platform/scene/game_object.h"
#include "platform/scene/math.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/vehicle_tuning.h"

namespace stunt::content {

// A position and Euler angles in degrees.
struct Pose {
    platform::Vec3 position;
    platform::Vec3 eulerAngles;
};

// One vehicle of content/vehicles.json.
struct VehicleEntry {
    int number = 0;  // the vehicle number the saved progress uses
    std::string name;
    int price = 0;  // cash
    bool ownedAtStart = false;
    game::specification stats;  // stats and upgrade price for the selection screen
    platform::VehicleTuning tuning;
    platform::Color color;  // body paint of the generated picture
    platform::Color trim;   // the second colour of its parts (bands, bumpers, neon)
    std::string model;      // the parts file under content/vehicles/, if it has one
    VehicleModel looks;     // its parts, read by Load; without them a plain painted body
    // Camera pose of the selection screen, relative to the vehicle's stand.
    Pose viewpoint;
};

struct VehicleCatalog {
    std::vector<VehicleEntry> vehicles;  // by vehicle number
    std::string error;                   // why the file was refused; empty when loaded
    // Parts files that could not be read; their vehicles keep a plain painted body.
    std::vector<std::string> modelErrors;

    bool ok() const { return error.empty(); }
    const VehicleEntry* Find(int number) const;
    // The tuning per vehicle number.
    std::vector<platform::VehicleTuning> Tunings() const;
};

class VehicleCatalogLoader {
  public:
    static constexpr int kVehicleCount = 10;
    static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

    // content/vehicles.json of the content directory.
    static VehicleCatalog LoadDefault();
    static VehicleCatalog Load(const std::filesystem::path& file);
    // The same, read once and kept until the file or one of its parts files changes.
    static std::shared_ptr<const VehicleCatalog> LoadCached(const std::filesystem::path& file);
    // `file` names the source in messages.
    static VehicleCatalog Parse(std::string_view text, std::string_view file);
};

// Where the chase camera follows a vehicle from: far enough behind and above its body to show
// it whole, whatever its length and height.
struct ChaseView {
    float distance = 0;    // behind the vehicle's origin, along its heading
    float height = 0;      // above its origin
    float lookHeight = 0;  // the aim point above its origin

    void ApplyTo(platform::ChaseCamera& chase) const;
};
ChaseView ChaseViewFor(const platform::VehicleTuning& tuning);

// Number of view anchors a built vehicle carries as its first children.
inline constexpr int kViewAnchorCount = 7;

struct VehicleBuildOptions {
    platform::Transform* parent = nullptr;
    // A drivable vehicle gets the level run's vehicle controller and brake-light glow; a
    // showroom vehicle only its looks and colliders.
    bool drivable = true;
    // A solid vehicle has its body collider and the tag "Player"; one that is not (the ghost)
    // is looks alone, which nothing on the track can touch or see.
    bool solid = true;
};

// Builds a vehicle as the level run and the camera views expect it: the object "Vehicle <n>"
// tagged "Player" whose first children are the view anchors (view 0 trails, 6 is the
// passenger seat), then "Model" with the parts of its looks ("Body" and "BrakeLights" among
// them) and four wheel models, whose origin is the driver's seat (the eighth view).
platform::GameObject& BuildVehicle(platform::Scene& scene, const VehicleEntry& entry,
                                   const VehicleBuildOptions& options = {});

}  // namespace stunt::content
