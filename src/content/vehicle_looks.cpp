/*
 * Turns a parsed vehicle model into props under the vehicle's scene objects. Part positions and
 * sizes arrive as fractions of the body box, are scaled by the chassis size of the tuning, and are
 * made relative to the origin of the object they hang under. Materials that depend on the vehicle
 * come from its paints, the others from one table that lasts for the process. Extra axles get
 * wheels dressed by the same code as any other wheel passed to it, and those wheels are returned
 * together with their place between the front and rear axles.
 */
#include "content/vehicle_looks.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "content/prop.h"
#include "platform/media/renderer.h"

namespace stunt::content {
namespace {

using platform::Color;
using platform::MaterialPtr;
using platform::Vec3;

constexpr float kTyreWidth = 0.36f;

// The looks every vehicle shares, made once per process.
const MaterialPtr& Shared(PartMaterial m) {
    // Indexed by the enum's value, so the array needs a slot for each PartMaterial. The slots of
    // Paint, Trim, Brakelight and Neon stay null: MaterialFor answers those four itself and must
    // not let them fall through to here.
    static const std::array<MaterialPtr, 10> kShared = [] {
        std::array<MaterialPtr, 10> out{};
        auto at = [&](PartMaterial p) -> MaterialPtr& { return out[static_cast<std::size_t>(p)]; };
        at(PartMaterial::Glass) =
            PaintMaterial("VehicleGlass", {.color = {0.12f, 0.18f, 0.26f, 1}, .gloss = 1});
        at(PartMaterial::Chrome) =
            PaintMaterial("VehicleChrome", {.color = {0.78f, 0.8f, 0.84f, 1}, .gloss = 0.9f});
        at(PartMaterial::Dark) = PaintMaterial("VehicleDark", {.color = {0.1f, 0.1f, 0.11f, 1}});
        at(PartMaterial::Rubber) =
            PaintMaterial("VehicleRubber", {.color = {0.07f, 0.07f, 0.08f, 1}});
        at(PartMaterial::Headlight) =
            PaintMaterial("VehicleHeadlight",
                          {.color = {1, 0.97f, 0.85f, 1}, .light = Color{0.9f, 0.88f, 0.75f, 1}});
        at(PartMaterial::Indicator) =
            PaintMaterial("VehicleIndicator",
                          {.color = {1, 0.6f, 0.1f, 1}, .light = Color{0.6f, 0.3f, 0.02f, 1}});
        return out;
    }();
    return kShared[static_cast<std::size_t>(m)];
}

MaterialPtr MaterialFor(PartMaterial m, const VehiclePaints& paints, MaterialPtr& neon) {
    switch (m) {
        case PartMaterial::Paint:
            return paints.paint;
        case PartMaterial::Trim:
            return paints.trim;
        case PartMaterial::Brakelight:
            return paints.brake;
        case PartMaterial::Neon:
            if (!neon) {
                const Color c = paints.trim ? paints.trim->color() : Color{};
                neon = PaintMaterial(paints.trim->name() + " neon", {.color = c, .light = c});
            }
            return neon;
        default:
            return Shared(m);
    }
}

Vec3 Times(const Vec3& a, const Vec3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

}  // namespace

void BuildVehicleParts(platform::GameObject& model, const VehicleModel& looks,
                       const platform::VehicleTuning& tuning, const Vec3& origin,
                       const VehiclePaints& paints) {
    // Filled by the first neon part and reused by the later ones, so the neon parts of one vehicle
    // share a material and the next vehicle gets its own.
    MaterialPtr neon;
    for (const VehiclePart& part : looks.parts) {
        // With a body 4 long centred at z 0.2, a part at z 0.5 lands at 0.2 + 0.5 * 4 = 2.2, the
        // end of the box.
        const Vec3 centre = tuning.chassisCenter + Times(part.position, tuning.chassisSize);
        AddProp(model, part.name, part.shape, MaterialFor(part.material, paints, neon),
                {centre - origin, Times(part.size, tuning.chassisSize), part.eulerAngles});
    }
}

// The tyre is shifted, not the wheel object, so the axle stays where the tuning puts it. With a
// body 2 wide and a half track of 0.7 the shift is 1 - 0.7 - 0.18 = 0.12, which brings the tyre's
// outer face level with the side at 1. A tyre that already reaches the side is not pulled inwards.
void BuildWheelLooks(platform::GameObject& wheel, const platform::VehicleTuning& t,
                     float outwards) {
    // Out to the body's side, so that the wheel shows beside the skirt and not inside it.
    const float flush = std::max(0.0f, t.chassisSize.x * 0.5f - t.halfTrack - kTyreWidth * 0.5f);
    const float diameter = t.wheelRadius * 2;
    // The upright cylinder laid on its side along the axle.
    platform::GameObject& tyre =
        AddProp(wheel, "Tyre", platform::MeshShape::Cylinder, Shared(PartMaterial::Rubber),
                {{outwards * flush, 0, 0}, {diameter, kTyreWidth, diameter}, {0, 0, 90}});
    // In the tyre's unit space: a hub cap standing out of both faces, and two spokes across it.
    AddProp(tyre, "Hub", platform::MeshShape::Cylinder, Shared(PartMaterial::Chrome),
            {{0, 0, 0}, {0.55f, 1.06f, 0.55f}});
    AddProp(tyre, "Spoke", platform::MeshShape::Box, Shared(PartMaterial::Dark),
            {{0, 0, 0}, {0.5f, 1.1f, 0.08f}});
    // The first spoke with X and Z swapped, which makes a cross.
    AddProp(tyre, "Spoke2", platform::MeshShape::Box, Shared(PartMaterial::Dark),
            {{0, 0, 0}, {0.08f, 1.1f, 0.5f}});
}

std::vector<platform::VehicleController::ExtraWheel> BuildExtraWheels(
    platform::GameObject& model, const VehicleModel& looks, const platform::VehicleTuning& t,
    const Vec3& origin) {
    std::vector<platform::VehicleController::ExtraWheel> wheels;
    const float span = t.axleFront - t.axleRear;
    for (std::size_t axle = 0; axle < looks.extraAxles.size(); ++axle) {
        const float z = t.chassisCenter.z + looks.extraAxles[axle] * t.chassisSize.z;
        // 0 at the rear axle and 1 at the front: with axles at 1.4 and -1.4, a wheel at z -0.7
        // gets 0.7 / 2.8 = 0.25. The value is not clamped, so an axle behind the rear one gets a
        // negative share. Axles at the same z would divide by zero, hence the middle.
        const float along = span != 0 ? (z - t.axleRear) / span : 0.5f;
        for (const bool right : {false, true}) {
            platform::GameObject& wheel =
                model.CreateChild("extraWheel " + std::to_string(axle + 1) + (right ? "R" : "L"));
            const float side = right ? 1.0f : -1.0f;
            // As the four wheels: hanging its rest length below the suspension's seat.
            wheel.transform().SetLocalPosition(
                Vec3{side * t.halfTrack, t.wheelHeight - t.suspensionRestLength, z} - origin);
            BuildWheelLooks(wheel, t, side);
            wheels.push_back({platform::Ref<platform::GameObject>(wheel), right, along});
        }
    }
    return wheels;
}

}  // namespace stunt::content
