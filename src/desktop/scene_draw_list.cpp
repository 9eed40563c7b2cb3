#include "desktop/scene_draw_list.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/scene/engine.h"
#include "platform/scene/transform.h"

namespace stunt::desktop {
namespace {

bool SeeThrough(const platform::Material* material) {
    return material && material->color().a < 0.999f;
}

platform::Vec3 AxisLengths(const Mat4& m) {
    auto length = [&](int c) {
        return platform::Vec3{m.at(0, c), m.at(1, c), m.at(2, c)}.Length();
    };
    return {length(0), length(1), length(2)};
}

// Unpainted ones first, then in the order the materials were made.
bool MadeBefore(const platform::Material* a, const platform::Material* b) {
    if (!a || !b) return !a && b;
    return a->madeOrder() < b->madeOrder();
}

// The radius in pixels of a sphere at that squared distance; as big as can be around the eye.
float OnScreen(float radius, float distance2, float pixels_per_radian) {
    if (distance2 <= radius * radius) return std::numeric_limits<float>::infinity();
    return radius * pixels_per_radian / std::sqrt(distance2);
}

}  // namespace

const Mat4& SceneDrawList::WorldMatrix(const platform::Transform& transform) {
    Pose& pose = poses_[&transform];
    if (pose.frame == frame_) return pose.world;
    Mat4 local =
        Mat4::Pose(transform.localPosition(), transform.localRotation(), transform.localScale());
    // The reference stays good: an unordered map keeps its entries where they are.
    if (const platform::Transform* parent = transform.parent())
        local = WorldMatrix(*parent) * local;
    pose = {local, frame_};
    return pose.world;
}

void SceneDrawList::Add(const platform::Renderer& r, std::size_t order, const View& view) {
    const Mat4& world = WorldMatrix(r.transform());
    const platform::Vec3 centre{world.at(0, 3), world.at(1, 3), world.at(2, 3)};
    const float radius = BoundingRadius(world, r.shape);
    if (!view.frustum.Sees(centre, radius)) {
        ++culled_;
        return;
    }
    const platform::Material* material = r.material().get();
    DrawItem& item = (SeeThrough(material) ? see_through_ : solid_).emplace_back();
    item.renderer = &r;
    item.material = material;
    item.shape = r.shape;
    item.instance = {world, world.Normals(), AxisLengths(world)};
    item.distance2 = (centre - view.camera).SquaredLength();
    // The shapes' curves are half their largest axis across (the bounds above are looser).
    const platform::Vec3& size = item.instance.size;
    const float round = 0.5f * std::max({size.x, size.y, size.z});
    item.detail = DetailOnScreen(r.shape, OnScreen(round, item.distance2, view.pixels_per_radian));
    item.mirrored = world.Determinant3() < 0;
    item.order = order;
}

void SceneDrawList::Collect(platform::Engine& engine, const Frustum& frustum,
                            const platform::Vec3& camera, float pixels_per_radian) {
    const View view{frustum, camera, pixels_per_radian};
    ++frame_;
    solid_.clear();
    see_through_.clear();
    culled_ = 0;
    std::size_t active = 0;
    engine.ForEachListed<platform::Renderer>([&](const platform::Renderer& r) {
        if (!r.isActiveAndEnabled()) return;
        Add(r, active++, view);
    });
    // Ties keep the list's order (a plain sort, as a stable one takes memory every call).
    std::sort(solid_.begin(), solid_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.material != b.material) return MadeBefore(a.material, b.material);
        if (a.shape != b.shape) return a.shape < b.shape;
        if (a.detail != b.detail) return a.detail < b.detail;
        if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
        return a.order < b.order;
    });
    std::sort(see_through_.begin(), see_through_.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.distance2 != b.distance2 ? a.distance2 > b.distance2 : a.order < b.order;
    });
    ForgetGonePoses(active);
}

void SceneDrawList::ForgetGonePoses(std::size_t used) {
    // Transforms of destroyed objects are not told apart from live ones by address: a pose
    // counts only in the frame that made it. Old ones are dropped now and then, not each frame.
    if (poses_.size() < 4 * used + 256) return;
    std::erase_if(poses_, [this](const auto& entry) { return entry.second.frame != frame_; });
}

}  // namespace stunt::desktop
