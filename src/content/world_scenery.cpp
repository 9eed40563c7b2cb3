/*
 * Places the scenery around the track: far things in a backdrop of its own, and towers, pylons,
 * crags and pines closer by. Both builders make one child object per look, in the order of the
 * list, fill it by the look's style and then add EnvironmentScenery to the parent. At its start
 * that component shows the child whose number is the current environment and hides the others, so
 * the order of the looks must match the environment numbers. Sizes and scattered places come from
 * hashes of an index and a salt, not from random numbers, so a scene is built alike each time.
 */
#include "content/world_scenery.h"

#include <string>

#include "content/picture_painter.h"
#include "content/prop.h"
#include "content/world_pictures.h"
#include "core/data_storage.h"
#include "platform/scene/transform.h"

namespace stunt::content {
namespace {

using platform::Color;
using platform::GameObject;
using platform::MeshShape;
using platform::Vec3;

constexpr float kGroundY = -60;      // well under the fall volumes, so nothing lands on it
constexpr float kGroundSize = 5000;  // past the far plane every way

// A number in [lo, hi) for scattering the i-th thing.
float Spread(int i, int salt, float lo, float hi) {
    // The same i and salt give the same number again, so each property takes a salt of its own;
    // sharing one would tie two properties together.
    return lo +
           (hi - lo) * Hash01(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(salt), 977);
}

void Ground(GameObject& world, const EnvironmentLook& look) {
    if (!look.ground) return;
    auto material =
        PaintMaterial(look.name + " ground",
                      {.color = {1, 1, 1, 1},
                       .picture = GroundPicture(look.name + " ground", look.style, *look.ground),
                       .uvMetres = look.style == WorldStyle::City ? 120.0f : 160.0f});
    AddProp(world, "Ground", MeshShape::Plane, material,
            {{0, kGroundY, 300}, {kGroundSize, 1, kGroundSize}});
}

// A mountain with snow on its top, standing on the ground.
void Peak(GameObject& parent, int i, const Vec3& at, float radius, float height,
          const platform::MaterialPtr& rock, const platform::MaterialPtr& snow) {
    // at.y is not used: the centre is raised by half the height so that the foot stands on the
    // ground. A height of 220 puts the centre at y = 50, the foot at -60 and the tip at 160.
    GameObject& peak = AddProp(parent, "Peak " + std::to_string(i), MeshShape::Cone, rock,
                               {{at.x, kGroundY + height * 0.5f, at.z},
                                {radius * 2, height, radius * 2},
                                {0, Spread(i, 1, 0, 360), 0}});
    // In the cone's own unit space: the top quarter, a hair larger so that it covers the rock.
    AddProp(peak, "Snow", MeshShape::Cone, snow, {{0, 0.375f, 0}, {0.27f, 0.25f, 0.27f}, {}});
}

void MountainBackdrop(GameObject& world, const EnvironmentLook& look) {
    auto rock = PaintMaterial(look.name + " rock", {.color = {0.36f, 0.34f, 0.33f, 1}});
    auto snow = PaintMaterial(look.name + " snow", {.color = look.accent, .gloss = 0.2f});
    // Outside every level's track, on all sides.
    const Vec3 spots[] = {{-800, 0, 200}, {-700, 0, 800}, {-650, 0, -300}, {950, 0, 300},
                          {900, 0, 900},  {250, 0, 1250}, {-200, 0, 1300}, {700, 0, -500},
                          {100, 0, -650}, {1000, 0, -200}};
    // The index feeds the hashes in Peak and Spread, so reordering the spots changes the
    // mountains' sizes and turns.
    int i = 0;
    for (const Vec3& at : spots) {
        Peak(world, i, at, Spread(i, 2, 220, 360), Spread(i, 3, 220, 380), rock, snow);
        ++i;
    }
}

void SpaceBackdrop(GameObject& world, const EnvironmentLook& look) {
    auto rock = PaintMaterial(
        look.name + " asteroid",
        {.color = {0.42f, 0.38f, 0.48f, 1},
         .picture = SurfacePicture(
             look.name + " asteroid",
             {SurfacePattern::Cobbles, {0.5f, 0.48f, 0.55f, 1}, {0.5f, 0.48f, 0.55f, 1}})});
    for (int i = 0; i < 18; ++i) {
        const float size = Spread(i, 4, 8, 45);
        const Vec3 at{Spread(i, 5, -500, 650), Spread(i, 6, -140, -40), Spread(i, 7, -200, 900)};
        AddProp(world, "Asteroid " + std::to_string(i), MeshShape::Sphere, rock,
                {at,
                 {size, size * Spread(i, 8, 0.6f, 1), size * Spread(i, 9, 0.7f, 1.2f)},
                 {Spread(i, 10, 0, 90), Spread(i, 11, 0, 360), 0}});
    }
}

// Where the close scenery stands: beside the first levels' tracks, never on them.
Vec3 DressingSpot(int i) {
    // Two of three things go to the left strip and the third to the right one: i = 0 and 1 left, 2
    // right. The y is a mere 0, as callers set their own height.
    const bool left = i % 3 != 2;
    return {left ? Spread(i, 12, -170, -45) : Spread(i, 12, 580, 680), 0, Spread(i, 13, -120, 720)};
}

void CityDressing(GameObject& world, const EnvironmentLook& look) {
    auto roof = PaintMaterial(look.name + " roof", {.color = {0.25f, 0.26f, 0.28f, 1}});
    auto beacon = PaintMaterial(look.name + " beacon", {.color = {1, 0.2f, 0.15f, 1},
                                                        .light = Color{0.9f, 0.1f, 0.05f, 1}});
    const Color walls[] = {
        {0.75f, 0.72f, 0.66f, 1}, {0.45f, 0.55f, 0.65f, 1}, {0.62f, 0.5f, 0.42f, 1}};
    for (int i = 0; i < 16; ++i) {
        const Color wall = walls[i % 3];
        auto facade =
            PaintMaterial(look.name + " facade " + std::to_string(i % 3),
                          {.color = {1, 1, 1, 1},
                           .picture = FacadePicture(look.name + " facade", wall, look.accent),
                           .gloss = 0.15f});
        const Vec3 at = DressingSpot(i);
        const float height = Spread(i, 14, 60, 150), width = Spread(i, 15, 14, 26);
        GameObject& tower =
            AddProp(world, "Tower " + std::to_string(i), MeshShape::Box, facade,
                    {{at.x, kGroundY + height * 0.5f, at.z}, {width, height, width}});
        AddProp(tower, "Roof", MeshShape::Box, roof, {{0, 0.5f, 0}, {0.8f, 0.02f, 0.8f}});
        // Children are scaled with the tower, so the size is divided by the tower's to stay 1.2 m:
        // at a width of 20 it is 0.06, and 0.06 * 20 = 1.2.
        AddProp(tower, "Beacon", MeshShape::Sphere, beacon,
                {{0, 0.53f, 0}, {1.2f / width, 1.2f / height, 1.2f / width}});
    }
}

void SpaceDressing(GameObject& world, const EnvironmentLook& look) {
    auto hull = PaintMaterial(look.name + " hull",
                              {.color = {0.55f, 0.58f, 0.7f, 1},
                               .picture = SurfacePicture(look.name + " hull", look.textures[1]),
                               .gloss = 0.5f});
    auto ring = PaintMaterial(look.name + " ring",
                              {.color = look.textures[0].line, .light = look.textures[0].line});
    auto lamp = PaintMaterial(look.name + " lamp",
                              {.color = look.accent, .light = Scale(look.accent, 0.8f)});
    for (int i = 0; i < 12; ++i) {
        const Vec3 at = DressingSpot(i);
        const float height = Spread(i, 16, 50, 120);
        // The foot is at y = -80, not at kGroundY, so the tops end between -30 and 40.
        GameObject& pylon = AddProp(world, "Pylon " + std::to_string(i), MeshShape::Cylinder, hull,
                                    {{at.x, -80 + height * 0.5f, at.z}, {6, height, 6}});
        // Heights are fractions of the pylon, 0.45, 0.15 and -0.15 from its middle, so the rings
        // spread out with a taller pylon.
        for (int k = 0; k < 3; ++k)
            AddProp(pylon, "Ring " + std::to_string(k), MeshShape::Cylinder, ring,
                    {{0, 0.45f - 0.3f * static_cast<float>(k), 0}, {2.6f, 0.012f, 2.6f}});
        AddProp(pylon, "Lamp", MeshShape::Sphere, lamp, {{0, 0.52f, 0}, {1.6f, 0.08f, 1.6f}});
    }
}

void MountainDressing(GameObject& world, const EnvironmentLook& look) {
    auto rock = PaintMaterial(look.name + " crag", {.color = {0.4f, 0.37f, 0.34f, 1}});
    auto snow = PaintMaterial(look.name + " snow", {.color = look.accent, .gloss = 0.2f});
    auto needles = PaintMaterial(look.name + " pine", {.color = {0.12f, 0.3f, 0.15f, 1}});
    auto bark = PaintMaterial(look.name + " bark", {.color = {0.35f, 0.22f, 0.12f, 1}});
    for (int i = 0; i < 6; ++i) {
        // Pushes the crags, which are wider than the other dressing, farther from the track. The i
        // % 3 test must match the one in DressingSpot, or a crag would move inwards.
        const Vec3 at = DressingSpot(i) + Vec3{i % 3 == 2 ? 120.0f : -110.0f, 0, 0};
        // Starting at 100 gives these peaks other names and turns than the backdrop's, which count
        // from 0.
        Peak(world, 100 + i, at, Spread(i, 17, 70, 120), Spread(i, 18, 130, 220), rock, snow);
    }
    for (int i = 0; i < 24; ++i) {
        const Vec3 at = DressingSpot(i + 40);
        const float height = Spread(i, 19, 14, 26);
        // An unscaled parent at the foot of the tree, so the parts below are placed in metres from
        // the ground and not in fractions, as on a tower.
        GameObject& pine = world.CreateChild("Pine " + std::to_string(i));
        pine.transform().SetLocalPosition({at.x, kGroundY, at.z});
        AddProp(pine, "Trunk", MeshShape::Cylinder, bark,
                {{0, height * 0.15f, 0}, {1.2f, height * 0.3f, 1.2f}});
        // Three cones that overlap, each narrower than the one below. For a height of 20 their
        // middles are at 9, 13 and 17, each is 8 high, and the widths are 10, 8 and 6.
        for (int k = 0; k < 3; ++k) {
            const float tier = static_cast<float>(k);
            AddProp(
                pine, "Needles " + std::to_string(k), MeshShape::Cone, needles,
                {{0, height * (0.45f + 0.2f * tier), 0},
                 {height * (0.5f - 0.1f * tier), height * 0.4f, height * (0.5f - 0.1f * tier)}});
        }
    }
}

}  // namespace

void EnvironmentScenery::Start() {
    // The environment is read here, once, for all children. A number that fits no child hides them
    // all, since the comparison then fails for each.
    const int env = game::DataStorage::Current_Env();
    platform::Transform& t = transform();
    for (std::size_t i = 0; i < t.childCount(); ++i)
        t.GetChild(i).gameObject().SetActive(static_cast<int>(i) == env);
}

void BuildBackdrop(platform::Scene& scene, const std::vector<EnvironmentLook>& looks) {
    GameObject& backdrop = scene.CreateObject("Backdrop");
    for (const EnvironmentLook& look : looks) {
        // The child is made even when little goes into it: a city gets no far scenery beyond its
        // ground, but the numbers of the looks after it must not shift.
        GameObject& world = backdrop.CreateChild(look.name);
        Ground(world, look);
        if (look.style == WorldStyle::Mountains) MountainBackdrop(world, look);
        if (look.style == WorldStyle::Space) SpaceBackdrop(world, look);
    }
    backdrop.AddComponent<EnvironmentScenery>();
}

void BuildEnvironmentDressing(GameObject& environment, const std::vector<EnvironmentLook>& looks) {
    for (const EnvironmentLook& look : looks) {
        GameObject& world = environment.CreateChild(look.name);
        switch (look.style) {
            case WorldStyle::City:
                CityDressing(world, look);
                break;
            case WorldStyle::Space:
                SpaceDressing(world, look);
                break;
            case WorldStyle::Mountains:
                MountainDressing(world, look);
                break;
        }
    }
    // The component counts from the parent's first child, so look i is child i only if environment
    // had no children before these.
    environment.AddComponent<EnvironmentScenery>();
}

}  // namespace stunt::content
