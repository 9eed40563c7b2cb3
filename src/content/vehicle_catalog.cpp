/*
 * Turns vehicles.json into checked catalog entries and builds the scene objects of a vehicle from
 * one of them. Load reads the file and Parse checks it through a Reader; one bad field refuses the
 * whole catalog, while a bad parts file costs just the looks. LoadCached puts a shared cache in
 * front of this. BuildVehicle then creates the root, its view anchors, the materials, the model
 * with its wheels and, if asked, the collider and the driving components. The anchors must be
 * created before the model, because views are counted by child position.
 */
#include "content/vehicle_catalog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "content/content_cache.h"
#include "content/content_paths.h"
#include "content/picture_painter.h"
#include "content/prop.h"
#include "content/vehicle_looks.h"
#include "levelrun/vehicle_controller.h"
#include "platform/media/audio_source.h"
#include "platform/media/material.h"
#include "platform/media/renderer.h"
#include "platform/physics/collider.h"
#include "presentation/glow_brake_light.h"

namespace stunt::content {
namespace {

using nlohmann::json;
using platform::Vec3;

// Bounds both the price and the upgrade price, and fits easily in an int.
constexpr int kMaxPrice = 10'000'000;
// Stats leave room for the upgrade bonus within one full bar.
constexpr int kMaxStat = 90;

// Reads one vehicle's fields; the first problem found is kept with the field's path.
class Reader {
  public:
    // The text that opens each message. With "vehicles.json: vehicles[2]" a missing price reads
    // "vehicles.json: vehicles[2].price: missing".
    explicit Reader(std::string where) : where_(std::move(where)) {}

    // Once set, the failure stays: nothing here clears it, so each vehicle gets a Reader of its
    // own.
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    // Later problems are dropped, so callers may keep reading after a failure and the message
    // still names the first cause.
    void Fail(const std::string& field, const std::string& why) {
        if (error_.empty()) error_ = where_ + "." + field + ": " + why;
    }

    // The pointer leads into the parsed document and is valid as long as that is. An absent
    // optional field gives null without a failure. A field present with the JSON value null counts
    // as found and is left to the caller's type check.
    const json* Member(const json& object, const std::string& field, bool required = true) {
        auto it = object.find(field);
        if (it == object.end()) {
            if (required) Fail(field, "missing");
            return nullptr;
        }
        return &*it;
    }

    // Both bounds are inclusive. An empty result means the failure has been noted, so the caller
    // just leaves its default in place.
    std::optional<int> Int(const json& object, const std::string& field, int lo, int hi) {
        const json* value = Member(object, field);
        if (!value) return std::nullopt;
        // Goes by how the number is written: 5 is accepted, but 5.0 is a floating-point value in
        // JSON and is refused.
        if (!value->is_number_integer()) {
            Fail(field, "must be a whole number");
            return std::nullopt;
        }
        // Read wide so that a huge value is refused instead of wrapping.
        const std::int64_t v =
            value->is_number_unsigned()
                ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                      value->get<std::uint64_t>(), std::numeric_limits<std::int64_t>::max()))
                : value->get<std::int64_t>();
        // Compared before narrowing. 4294967301 would turn into 5 in a 32-bit int and slip through
        // the range check.
        if (v < lo || v > hi) {
            Fail(field, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
            return std::nullopt;
        }
        return static_cast<int>(v);
    }

    std::optional<float> Float(const json& value, const std::string& field) {
        if (!value.is_number()) {
            Fail(field, "must be a number");
            return std::nullopt;
        }
        const double d = value.get<double>();
        // Exactly 1e7 still passes in either direction. The check is made on the double, before
        // the cast to float.
        if (!std::isfinite(d) || std::fabs(d) > 1e7) {
            Fail(field, "is out of range");
            return std::nullopt;
        }
        return static_cast<float>(d);
    }

    // Stops at the first bad part, whose index goes into the message, as in "position[1]: must be
    // a number".
    std::optional<Vec3> Vector(const json& value, const std::string& field) {
        if (!value.is_array() || value.size() != 3) {
            Fail(field, "must be a list of three numbers");
            return std::nullopt;
        }
        Vec3 v;
        // Lets the loop fill x, y and z by index, in the order of the list.
        float* parts[] = {&v.x, &v.y, &v.z};
        for (std::size_t i = 0; i < 3; ++i) {
            auto f = Float(value[i], field + "[" + std::to_string(i) + "]");
            if (!f) return std::nullopt;
            *parts[i] = *f;
        }
        return v;
    }

    // Looks the field up first and then reads it with the overload above. An absent optional field
    // and a bad one both give an empty result; failed() tells them apart.
    std::optional<Vec3> Vector(const json& object, const std::string& field, bool required) {
        const json* value = Member(object, field, required);
        return value ? Vector(*value, field) : std::nullopt;
    }

  private:
    std::string where_;
    std::string error_;
};

// Ties a JSON key to the member it sets. A row fills exactly one of the two pointers; ReadTuning
// tests number and otherwise uses vector, so a row with neither would dereference a null member
// pointer.
struct TuningField {
    const char* name;
    float platform::VehicleTuning::*number;
    Vec3 platform::VehicleTuning::*vector;
};

// Every key a vehicle's "tuning" may hold; an unknown key is a typo, refused.
const TuningField kTuningFields[] = {
    {"mass", &platform::VehicleTuning::mass, nullptr},
    {"chassisSize", nullptr, &platform::VehicleTuning::chassisSize},
    {"chassisCenter", nullptr, &platform::VehicleTuning::chassisCenter},
    {"centerOfMass", nullptr, &platform::VehicleTuning::centerOfMass},
    {"engineForce", &platform::VehicleTuning::engineForce, nullptr},
    {"reverseForce", &platform::VehicleTuning::reverseForce, nullptr},
    {"brakeForce", &platform::VehicleTuning::brakeForce, nullptr},
    {"handbrakeForce", &platform::VehicleTuning::handbrakeForce, nullptr},
    {"topSpeed", &platform::VehicleTuning::topSpeed, nullptr},
    {"reverseTopSpeed", &platform::VehicleTuning::reverseTopSpeed, nullptr},
    {"engineStartDelay", &platform::VehicleTuning::engineStartDelay, nullptr},
    {"maxSteerAngle", &platform::VehicleTuning::maxSteerAngle, nullptr},
    {"steerAngleAtTopSpeed", &platform::VehicleTuning::steerAngleAtTopSpeed, nullptr},
    {"steerSpeed", &platform::VehicleTuning::steerSpeed, nullptr},
    {"wheelRadius", &platform::VehicleTuning::wheelRadius, nullptr},
    {"axleFront", &platform::VehicleTuning::axleFront, nullptr},
    {"axleRear", &platform::VehicleTuning::axleRear, nullptr},
    {"halfTrack", &platform::VehicleTuning::halfTrack, nullptr},
    {"wheelHeight", &platform::VehicleTuning::wheelHeight, nullptr},
    {"suspensionRestLength", &platform::VehicleTuning::suspensionRestLength, nullptr},
    {"suspensionStiffness", &platform::VehicleTuning::suspensionStiffness, nullptr},
    {"dampingCompression", &platform::VehicleTuning::dampingCompression, nullptr},
    {"dampingRelaxation", &platform::VehicleTuning::dampingRelaxation, nullptr},
    {"maxSuspensionTravel", &platform::VehicleTuning::maxSuspensionTravel, nullptr},
    {"grip", &platform::VehicleTuning::grip, nullptr},
    {"rollInfluence", &platform::VehicleTuning::rollInfluence, nullptr},
};

// Which wheels the engine drives: "front", "rear" or "all".
void ReadDrive(Reader& r, const json& drive, platform::VehicleTuning& out) {
    // A value that is not text matches none of the three names and so ends in the same refusal as
    // a misspelt one.
    const std::string name = drive.is_string() ? drive.get<std::string>() : "";
    if (name == "front")
        out.drive = platform::DriveType::FrontWheels;
    else if (name == "rear")
        out.drive = platform::DriveType::RearWheels;
    else if (name == "all")
        out.drive = platform::DriveType::AllWheels;
    else
        r.Fail("tuning.drive", R"(must be "front", "rear" or "all")");
}

// Writes straight into the given tuning, so keys that are absent keep their default values. After
// a failure it may be half filled, which does no harm because ReadVehicle then drops the entry.
void ReadTuning(Reader& r, const json& tuning, platform::VehicleTuning& out) {
    if (!tuning.is_object()) return r.Fail("tuning", "must be an object");
    for (const auto& [key, value] : tuning.items()) {
        // Handled apart from the table because it is a choice of names, neither a number nor a
        // vector.
        if (key == "drive") {
            ReadDrive(r, value, out);
            if (r.failed()) return;
            continue;
        }
        const TuningField* field = nullptr;
        for (const TuningField& f : kTuningFields)
            if (key == f.name) field = &f;
        const std::string path = "tuning." + key;
        if (!field) return r.Fail(path, "is not a tuning value");
        if (field->number) {
            if (auto f = r.Float(value, path)) out.*(field->number) = *f;
        } else if (auto v = r.Vector(value, path)) {
            out.*(field->vector) = *v;
        }
        if (r.failed()) return;
    }
    // Asked once all keys are in, because it looks at the tuning as a whole, defaults included.
    // Asking after each key would judge a mixture of old and new values.
    if (std::string problem = out.Problem(); !problem.empty()) r.Fail("tuning", problem);
}

// Reads on after most failures, since the Reader keeps the first one, and decides at the end. An
// entry is returned only if nothing at all failed.
std::optional<VehicleEntry> ReadVehicle(Reader& r, const json& v, int index) {
    if (!v.is_object()) {
        r.Fail("", "must be an object");
        return std::nullopt;
    }
    VehicleEntry e;
    // The number has to equal the place in the list, so in an accepted catalog index and number
    // can stand for each other, and duplicates are impossible.
    if (auto n = r.Int(v, "number", 0, VehicleCatalogLoader::kVehicleCount - 1)) {
        if (*n != index) r.Fail("number", "must be " + std::to_string(index) + " (list order)");
        e.number = *n;
    }
    if (const json* name = r.Member(v, "name")) {
        if (!name->is_string() || name->get<std::string>().empty() ||
            name->get<std::string>().size() > 64)
            r.Fail("name", "must be a text of 1 to 64 characters");
        else
            e.name = name->get<std::string>();
    }
    if (auto p = r.Int(v, "price", 0, kMaxPrice)) e.price = *p;
    if (const json* owned = r.Member(v, "ownedAtStart")) {
        if (!owned->is_boolean())
            r.Fail("ownedAtStart", "must be true or false");
        else
            e.ownedAtStart = owned->get<bool>();
    }
    if (const json* stats = r.Member(v, "stats")) {
        if (!stats->is_object()) {
            r.Fail("stats", "must be an object");
        } else {
            // Keys are matched with their exact case: "speed" is small, "Power" and
            // "ChargeCapacity" are not.
            if (auto s = r.Int(*stats, "speed", 0, kMaxStat)) e.stats.speed = *s;
            if (auto s = r.Int(*stats, "Power", 0, kMaxStat)) e.stats.Power = *s;
            if (auto s = r.Int(*stats, "ChargeCapacity", 0, kMaxStat)) e.stats.ChargeCapacity = *s;
        }
    }
    // Stored among the stats, but read from the vehicle itself and not from its "stats" object.
    if (auto u = r.Int(v, "UpgradePrice", 0, kMaxPrice)) e.stats.UpgradePrice = *u;
    if (auto c = r.Vector(v, "color", true)) {
        if (c->x < 0 || c->x > 1 || c->y < 0 || c->y > 1 || c->z < 0 || c->z > 1)
            r.Fail("color", "parts must be between 0 and 1");
        e.color = {c->x, c->y, c->z, 1};
    }
    // The default trim is the body colour at 35 percent, so a red of 0.8 gives 0.28. It must be
    // worked out after the colour is read and before an explicit trim replaces it.
    e.trim = {e.color.r * 0.35f, e.color.g * 0.35f, e.color.b * 0.35f, 1};
    if (auto c = r.Vector(v, "trim", false)) {
        if (c->x < 0 || c->x > 1 || c->y < 0 || c->y > 1 || c->z < 0 || c->z > 1)
            r.Fail("trim", "parts must be between 0 and 1");
        e.trim = {c->x, c->y, c->z, 1};
    }
    // Optional: without it the name stays empty and the vehicle is drawn with the plain model. The
    // name is checked because it later becomes part of a file path.
    if (const json* model = r.Member(v, "model", false)) {
        if (!model->is_string() || !VehicleModelLoader::ValidName(model->get<std::string>()))
            r.Fail("model", "must name a parts file: lower-case letters, digits and _");
        else
            e.model = model->get<std::string>();
    }
    if (const json* view = r.Member(v, "viewpoint")) {
        if (!view->is_object()) {
            r.Fail("viewpoint", "must be an object");
        } else {
            if (auto p = r.Vector(*view, "position", true)) e.viewpoint.position = *p;
            if (auto a = r.Vector(*view, "rotation", true)) e.viewpoint.eulerAngles = *a;
        }
    }
    if (const json* tuning = r.Member(v, "tuning")) ReadTuning(r, *tuning, e.tuning);
    // The one place where collected failures turn into a refusal; the checks above may have left
    // defaults in the entry.
    if (r.failed()) return std::nullopt;
    return e;
}

platform::TexturePtr PaintTexture(const std::string& name, const platform::Color& color) {
    // The body colour with a faint seam between panels; windows and bands are parts of their own.
    PicturePainter p(16, 16, color);
    // Darkens just the first column to 82 percent, so the seam shows once per repeat of the
    // picture.
    for (int y = 0; y < 16; ++y)
        p.at(0, y) = Scale(color, 0.82f);
    return p.ToTexture(name);
}

// The looks of a vehicle read without its parts file: a painted body and its brake lights.
const VehicleModel& PlainModel() {
    // Made on first use and kept until the program ends, so the returned reference stays valid.
    // The body is a unit cube with its rear face at z = -0.5. The brake lights, 0.01 thick and
    // centred at -0.505, lie exactly against that face from outside.
    static const VehicleModel kPlain{
        "plain",
        {{"Body", platform::MeshShape::Box, PartMaterial::Paint, {0, 0, 0}, {1, 1, 1}, {}},
         {"BrakeLights",
          platform::MeshShape::Box,
          PartMaterial::Brakelight,
          {0, 0, -0.505f},
          {0.8f, 0.06f, 0.01f},
          {}}},
        {}};
    return kPlain;
}

}  // namespace

// Returns null for an unknown number. The pointer leads into the vehicles list and is lost when
// that list changes or goes away.
const VehicleEntry* VehicleCatalog::Find(int number) const {
    for (const VehicleEntry& e : vehicles)
        if (e.number == number) return &e;
    return nullptr;
}

// Copies in list order, so for a parsed catalog the index is also the vehicle number.
std::vector<platform::VehicleTuning> VehicleCatalog::Tunings() const {
    std::vector<platform::VehicleTuning> out;
    out.reserve(vehicles.size());
    for (const VehicleEntry& e : vehicles)
        out.push_back(e.tuning);
    return out;
}

VehicleCatalog VehicleCatalogLoader::LoadDefault() {
    return Load(ContentDirectory() / "vehicles.json");
}

VehicleCatalog VehicleCatalogLoader::Load(const std::filesystem::path& file) {
    VehicleCatalog refused;
    std::error_code ec;
    // The error code form reports a missing file without throwing, and the size is known before
    // any of the text is taken into memory.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        refused.error = file.string() + ": cannot be read (" + ec.message() + ")";
        return refused;
    }
    if (size > kMaxFileBytes) {
        refused.error = file.string() + ": larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return refused;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Having a size does not mean the file can be opened; a failed opening is caught here. An
    // empty file gets past this and is refused by Parse as invalid JSON.
    if (!in && !in.eof()) {
        refused.error = file.string() + ": cannot be read";
        return refused;
    }
    VehicleCatalog catalog = Parse(text.str(), file.string());
    // A broken parts file costs its vehicle its looks, not the vehicle.
    for (VehicleEntry& e : catalog.vehicles) {
        if (e.model.empty()) continue;
        VehicleModelFile parts = VehicleModelLoader::Load(file.parent_path(), e.model);
        // Kept apart from the catalog's error, so broken parts files can be reported while the
        // vehicles stay usable.
        catalog.modelErrors.insert(catalog.modelErrors.end(), parts.errors.begin(),
                                   parts.errors.end());
        e.looks = std::move(parts.model);
    }
    return catalog;
}

std::shared_ptr<const VehicleCatalog> VehicleCatalogLoader::LoadCached(
    const std::filesystem::path& file) {
    // Shared by all callers for the life of the program. The path is used as it is written, so two
    // spellings of the same file are two different keys.
    static ContentCache<VehicleCatalog> cache;
    return cache.Get(file.string(), [&](std::vector<std::filesystem::path>& read) {
        VehicleCatalog catalog = Load(file);
        read.push_back(file);
        for (const VehicleEntry& e : catalog.vehicles) {
            // Tests the name, not whether the parts loaded: an entry keeps its model name when its
            // parts file is broken, and that file still belongs in the list of those the catalog
            // depends on.
            if (VehicleModelLoader::ValidName(e.model)) {
                read.push_back(file.parent_path() / VehicleModelLoader::kFolder /
                               (e.model + VehicleModelLoader::kExtension));
            }
        }
        return catalog;
    });
}

// Works on text alone; file serves just to open the messages. The parts files are not read here,
// so the entries come back with a model name and no looks.
VehicleCatalog VehicleCatalogLoader::Parse(std::string_view text, std::string_view file) {
    VehicleCatalog catalog;
    const std::string source(file);
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        // Kept inside the loader: a broken file is a refusal, not a crash.
        catalog.error = source + ": not valid JSON (" + e.what() + ")";
        return catalog;
    }
    auto it = root.is_object() ? root.find("vehicles") : root.end();
    // Tested from left to right, so the iterator is dereferenced only once it is known to point at
    // a member.
    if (!root.is_object() || it == root.end() || !it->is_array()) {
        catalog.error = source + ": \"vehicles\" must be a list";
        return catalog;
    }
    // The count must match exactly, so a catalog holds either the full set or no vehicles.
    if (it->size() != kVehicleCount) {
        catalog.error = source + ": \"vehicles\" must hold " + std::to_string(kVehicleCount) +
                        " vehicles, not " + std::to_string(it->size());
        return catalog;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        Reader r(source + ": vehicles[" + std::to_string(i) + "]");
        auto entry = ReadVehicle(r, (*it)[i], static_cast<int>(i));
        if (!entry) {
            catalog.error = r.error();
            // Vehicles read before the bad one are dropped too, so callers don't meet a partial
            // list.
            catalog.vehicles.clear();
            return catalog;
        }
        catalog.vehicles.push_back(std::move(*entry));
    }
    return catalog;
}

void ChaseView::ApplyTo(platform::ChaseCamera& chase) const {
    chase.distance = distance;
    chase.height = height;
    chase.lookHeight = lookHeight;
}

// Derives the camera from the body box. For a body 3 high and 10 long, centred at y = 1.5 and z =
// 0, the rear is 5 back and the roof at 3. That gives a distance of 5 + 5 + 3 = 13, a height of 3
// + 1.2 + 0.8 = 5 and a look height of 2.4.
ChaseView ChaseViewFor(const platform::VehicleTuning& t) {
    const float length = t.chassisSize.z;
    // How far the back face lies behind the origin, as a positive length. Shifting the body
    // forward by 1 m makes it 1 m shorter.
    const float rear = t.chassisSize.z * 0.5f - t.chassisCenter.z;
    const float roof = t.chassisCenter.y + t.chassisSize.y * 0.5f;
    // Half a body length and a few metres behind the rear, a little above the roof: the longer
    // the vehicle, the further and higher, so that its front stays in sight over the roof.
    return {rear + 0.5f * length + 3.0f, roof + 0.12f * length + 0.8f, roof * 0.8f};
}

namespace {

// The view anchors come first: the level's view buttons count them by child position.
void AddViewAnchors(platform::GameObject& root, const platform::VehicleTuning& t) {
    // The axle values are positions along z, with the front being positive. A rear axle at -2 puts
    // the trailing view at -6.5 and the high one at -9.5.
    const float back = t.axleRear - 4.5f;
    const Pose anchors[kViewAnchorCount] = {
        {{0, 2.4f, back}, {10, 0, 0}},                                     // 0 trailing view
        {{0, 6.0f, back - 3.0f}, {30, 0, 0}},                              // 1 high behind
        {{t.halfTrack + 3.5f, 1.6f, 0}, {5, -90, 0}},                      // 2 right side
        {{-t.halfTrack - 3.5f, 1.6f, 0}, {5, 90, 0}},                      // 3 left side
        {{0, 1.2f, t.axleFront + 4.0f}, {5, 180, 0}},                      // 4 from the front
        {{0, t.chassisSize.y + 1.0f, t.axleFront}, {8, 0, 0}},             // 5 bonnet
        {{t.halfTrack * 0.5f, t.chassisCenter.y + 0.4f, 0.2f}, {0, 0, 0}}  // 6 passenger seat
    };
    // Creates the anchors in table order, so the index in the table is also the child position
    // under the root. Moving a row changes which view a button shows.
    for (int i = 0; i < kViewAnchorCount; ++i) {
        platform::GameObject& anchor =
            root.CreateChild(i == 6 ? "PassengerView" : "View" + std::to_string(i));
        anchor.transform().SetLocalPosition(anchors[i].position);
        anchor.transform().SetLocalEulerAngles(anchors[i].eulerAngles);
    }
}

// The four wheel models, front left to rear right, under the vehicle's model.
std::array<platform::Ref<platform::GameObject>, 4> AddWheels(platform::GameObject& model,
                                                             const platform::VehicleTuning& t,
                                                             const Vec3& seat) {
    std::array<platform::Ref<platform::GameObject>, 4> wheels;
    const char* wheel_names[4] = {"wheelModels FL", "wheelModels FR", "wheelModels RL",
                                  "wheelModels RR"};
    // The order of the setups has to agree with the names above, as both are read with the same
    // index.
    const auto setups = t.Wheels();
    for (std::size_t i = 0; i < 4; ++i) {
        platform::GameObject& wheel = model.CreateChild(wheel_names[i]);
        // At rest the wheel hangs its rest length below where the suspension meets the body.
        Vec3 at = setups[i].connection;
        at.y -= t.suspensionRestLength;
        // The wheels hang under the model, whose origin is the seat, so the seat is taken off
        // again. A wheel at height 0.6 under a seat at 2.1 gets a local height of -1.5.
        wheel.transform().SetLocalPosition(at - seat);
        // The controller sets the wheel's pose (spin about its X axis, and the steering).
        BuildWheelLooks(wheel, t, i % 2 == 0 ? -1.0f : 1.0f);
        // Keeps the wheel at its setup's index, the order in which the controller receives the
        // models.
        wheels[i] = wheel;
    }
    return wheels;
}

// What only a vehicle the player drives has: the engine sound, the driving and the brake lights.
void AddDriving(platform::GameObject& root, const platform::VehicleTuning& t,
                const std::array<platform::Ref<platform::GameObject>, 4>& wheels,
                const std::vector<platform::VehicleController::ExtraWheel>& extra_wheels,
                const platform::MaterialPtr& brake_material) {
    root.AddComponent<platform::AudioSource>([](platform::AudioSource& a) {
        // The engine sound: the controller sets its volume (0 with the engine off) and its
        // pitch from the speed.
        a.clip = std::make_shared<platform::AudioClip>(platform::AudioClip{"engine", 0.5f});
        a.loop = true;
        a.playOnAwake = true;
    });
    // Added before the brake light component, which needs a reference to it.
    auto& controller = root.AddComponent<game::VehicleController>([&](game::VehicleController& c) {
        c.tuning = t;
        c.wheelModels = wheels;
        c.extraWheels = extra_wheels;
    });
    root.AddComponent<game::GlowBrakeLight>([&](game::GlowBrakeLight& g) {
        // The same material object the brake light parts were built with, so a change made to it
        // shows on the vehicle.
        g.BrakeLightMat = brake_material;
        g.Vehicle = platform::Ref<platform::VehicleController>(controller);
    });
}

}  // namespace

// Builds everything under one root, which belongs to the scene; the caller gets a reference to it.
// The two options are independent: solid adds the tag and the collider, drivable the sound, the
// controller and the brake lights.
platform::GameObject& BuildVehicle(platform::Scene& scene, const VehicleEntry& entry,
                                   const VehicleBuildOptions& options) {
    using platform::GameObject;
    const platform::VehicleTuning& t = entry.tuning;
    GameObject& root =
        scene.CreateObject("Vehicle " + std::to_string(entry.number), options.parent);
    if (options.solid) root.SetTag("Player");
    AddViewAnchors(root, t);

    auto body_material =
        std::make_shared<platform::Material>("VehicleBody" + std::to_string(entry.number));
    body_material->SetMainTexture(
        PaintTexture("vehicle_body_" + std::to_string(entry.number), entry.color));
    body_material->SetFloat("_Glossiness", 0.35f);
    // Made anew for each vehicle. With a shared one, braking in one vehicle would light up the
    // others as well.
    auto brake_material = std::make_shared<platform::Material>("BrakeLightMat");
    brake_material->SetColor({0.6f, 0.05f, 0.05f, 1});
    auto trim_material = PaintMaterial("VehicleTrim" + std::to_string(entry.number),
                                       {.color = entry.trim, .gloss = 0.3f});

    if (options.solid) {
        // The box comes from the tuning, not from the visible parts, so a different parts file
        // changes the looks and leaves the collision shape alone.
        root.AddComponent<platform::BoxCollider>([&](platform::BoxCollider& box) {
            box.size = t.chassisSize;
            box.center = t.chassisCenter;
        });
    }

    // The view buttons count every child of the vehicle as a view, so the model's origin is put
    // where it makes one: the driver's seat, looking ahead. Its parts sit relative to it.
    const Vec3 seat{-t.halfTrack * 0.5f, t.chassisCenter.y + t.chassisSize.y * 0.2f,
                    t.chassisCenter.z + t.chassisSize.z * 0.5f - 0.9f};
    // Follows the anchors and so takes the next child position. With a half track of 1 and a body
    // 3 high and 10 long, centred at y = 1.5 and z = 0, the seat is at {-0.5, 2.1, 4.1}. The
    // builders below receive the same seat so that they can place their parts relative to it.
    GameObject& model = root.CreateChild("Model");
    model.transform().SetLocalPosition(seat);
    // An empty parts list, from a vehicle without a parts file or with one that gave no parts,
    // falls back to the plain painted box.
    BuildVehicleParts(model, entry.looks.parts.empty() ? PlainModel() : entry.looks, t, seat,
                      {body_material, trim_material, brake_material});
    const auto wheels = AddWheels(model, t, seat);
    const auto extra_wheels = BuildExtraWheels(model, entry.looks, t, seat);

    // Comes last because the controller is handed the finished wheels. Without it the wheels are
    // still there but no controller is attached to move them.
    if (options.drivable) AddDriving(root, t, wheels, extra_wheels, brake_material);
    return root;
}

}  // namespace stunt::content
