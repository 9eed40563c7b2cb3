#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "desktop/scene_draw_list.h"
#include "platform/scene/transform.h"
#include "support/engine_fixture.h"

namespace stunt::desktop {
namespace {

using platform::MaterialPtr;
using platform::MeshShape;
using platform::Quat;
using platform::Vec3;

// A camera at the origin looking along +Z with a 60 degree view, 720 pixels high.
constexpr float kPixelsPerRadian = 360 / 0.57735f;

struct DrawListScene {
    testing::EngineFixture f;
    SceneDrawList list;

    platform::Renderer& Add(MeshShape shape, const MaterialPtr& material, Vec3 at,
                            Vec3 size = {1, 1, 1}) {
        platform::GameObject& o = f.Create("Thing");
        o.transform().SetLocalPosition(at);
        o.transform().SetLocalScale(size);
        return o.AddComponent<platform::Renderer>([&](platform::Renderer& r) {
            r.shape = shape;
            r.SetMaterial(material);
        });
    }
    void Collect() {
        const Mat4 vp = Mat4::Perspective(60, 16.0f / 9.0f, 0.3f, 2000) *
                        Mat4::View({0, 0, 0}, Quat::Euler(0, 0, 0));
        list.Collect(f.engine(), Frustum::Of(vp), {0, 0, 0}, kPixelsPerRadian);
    }
};

// Solids come by material in the order the materials were made, wherever they sit in memory:
// a material made later in a freed slot (a lower address, as a rule) still comes after.
TEST(SceneDrawList, SolidsComeInTheOrderTheirMaterialsWereMade) {
    DrawListScene s;
    auto freed = std::make_shared<platform::Material>("freed");
    auto first = std::make_shared<platform::Material>("first");
    freed.reset();
    auto second = std::make_shared<platform::Material>("second");
    const MaterialPtr made[] = {first, second};
    // Renderers of each, listed against the material order, and one unpainted.
    s.Add(MeshShape::Box, second, {0, 0, 10});
    s.Add(MeshShape::Box, first, {1, 0, 10});
    s.Add(MeshShape::Box, nullptr, {2, 0, 10});
    s.Add(MeshShape::Box, second, {3, 0, 10});
    s.Add(MeshShape::Box, first, {4, 0, 10});
    s.f.Step();
    s.Collect();
    std::vector<const platform::Material*> order;
    for (const DrawItem& item : s.list.solid())
        order.push_back(item.material);
    EXPECT_EQ(order, (std::vector<const platform::Material*>{nullptr, made[0].get(), made[0].get(),
                                                             made[1].get(), made[1].get()}));
    // A copy is a material of its own, made after both.
    EXPECT_GT(platform::Material(*first).madeOrder(), second->madeOrder());
}

// Round shapes are cut more coarsely the smaller they are on screen; a shape with no curves,
// and anything the camera is inside, stays whole. Items of one detail stay together.
TEST(SceneDrawList, RoundShapesSmallOnScreenTakeACoarserCut) {
    DrawListScene s;
    auto paint = std::make_shared<platform::Material>("paint");
    struct Case {
        MeshShape shape = MeshShape::Box;
        Vec3 at;
        float size = 1;
        MeshDetail detail = MeshDetail::Full;
    };
    // A unit sphere is 0.5 m round: 312 pixels at 1 m, 3 at 100 m.
    const Case cases[] = {
        {MeshShape::Sphere, {0, 0, 0.4f}, 1, MeshDetail::Full},  // around the camera
        {MeshShape::Sphere, {0, 0, 10}, 1, MeshDetail::Full},    // 31 px
        {MeshShape::Sphere, {0, 0, 20}, 1, MeshDetail::Half},    // 16 px
        {MeshShape::Sphere, {0, 0, 100}, 1, MeshDetail::Low},    // 3 px
        {MeshShape::Sphere, {0, 0, 100}, 10, MeshDetail::Full},  // big and far: 31 px
        {MeshShape::Cylinder, {5, 0, 100}, 1, MeshDetail::Low},  // 3 px
        {MeshShape::Box, {-5, 0, 100}, 1, MeshDetail::Full},     // no curves
        {MeshShape::Sphere, {0, 5, 100}, 1, MeshDetail::Low},    // with its like
    };
    std::vector<const platform::Renderer*> made;
    for (const Case& c : cases)
        made.push_back(&s.Add(c.shape, paint, c.at, {c.size, c.size, c.size}));
    s.f.Step();
    s.Collect();
    ASSERT_EQ(s.list.solid().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const auto item = std::find_if(s.list.solid().begin(), s.list.solid().end(),
                                       [&](const DrawItem& d) { return d.renderer == made[i]; });
        ASSERT_NE(item, s.list.solid().end());
        EXPECT_EQ(item->detail, cases[i].detail);
    }
    for (std::size_t i = 1; i < s.list.solid().size(); ++i) {
        const DrawItem& a = s.list.solid()[i - 1];
        const DrawItem& b = s.list.solid()[i];
        EXPECT_TRUE(a.shape < b.shape || (a.shape == b.shape && a.detail <= b.detail));
    }
}

}  // namespace
}  // namespace stunt::desktop
