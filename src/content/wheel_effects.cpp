#include "content/wheel_effects.h"

#include <algorithm>
#include <optional>

#include "content/picture_painter.h"
#include "content/prop.h"
#include "levelrun/main_script.h"
#include "levelrun/vehicle_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "platform/scene/transform.h"

namespace stunt::content {
namespace {

using platform::Color;
using platform::Vec3;

constexpr float kSlideSkid = 0.65f;     // wheel grip below this throws dust
constexpr float kSlideSpeed = 8;        // km/h, the least for dust
constexpr double kPuffEvery = 0.06;     // seconds, per sliding wheel
constexpr float kHardLanding = 4;       // m/s down when the wheel touches
constexpr float kScrapeSpeed = 5;       // m/s along the surface, the least for sparks
constexpr double kSparksEvery = 0.025;  // seconds

// A vehicle body's axes in the world, as its transform gives them.
struct BodyAxes {
    explicit BodyAxes(const platform::Transform& body)
        : up(body.up()), forward(body.forward()), right(body.right()) {}
    Vec3 up, forward, right;
};

// Thinning as it spreads: from a dusty cloud to nearly nothing.
std::vector<platform::MaterialPtr> DustAges() {
    std::vector<platform::MaterialPtr> ages;
    for (const float alpha : {0.55f, 0.4f, 0.26f, 0.12f})
        ages.push_back(PaintMaterial("WheelDust", {.color = {0.72f, 0.66f, 0.56f, alpha}}));
    return ages;
}

// White hot, then orange, then a dull red.
std::vector<platform::MaterialPtr> SparkAges() {
    std::vector<platform::MaterialPtr> ages;
    for (const Color c :
         {Color{1, 0.95f, 0.7f, 1}, Color{1, 0.6f, 0.15f, 1}, Color{0.7f, 0.2f, 0.05f, 1}})
        ages.push_back(PaintMaterial("ScrapeSpark", {.color = c, .light = c}));
    return ages;
}

}  // namespace

void WheelEffects::OnCreate() {
    dust_.Make(gameObject(), "Dust", kPuffs,
               {.shape = platform::MeshShape::Sphere, .ages = DustAges(), .drag = 1.5f});
    sparks_.Make(gameObject(), "Spark", kSparks,
                 {.shape = platform::MeshShape::Box, .ages = SparkAges(), .gravity = 9.8f});
}

float WheelEffects::Spread(std::uint32_t salt) {
    return Hash01(emitted_, salt, 977) * 2 - 1;
}

void WheelEffects::Update() {
    game::MainScript* main = game::MainScript::Instance();
    if (platform::VehicleController* vehicle = main ? main->PlayerController() : nullptr)
        Dust(*vehicle);
    const float dt = engine().time().deltaTime();
    dust_.Step(dt);
    sparks_.Step(dt);
}

void WheelEffects::Dust(platform::VehicleController& vehicle) {
    if (watched_.get() != &vehicle) {
        watched_ = vehicle;
        grounded_.fill(true);  // a new vehicle does not land on its first frame
    }
    const double now = engine().time().timePrecise();
    // Most frames throw no dust: the body's axes are worked out only for a wheel that does.
    std::optional<BodyAxes> axes;
    for (std::size_t i = 0; i < grounded_.size(); ++i) {
        const auto wheel = vehicle.wheel(i);
        if (!wheel) continue;
        const bool landing = wheel->grounded && !grounded_[i] && falling_ > kHardLanding;
        const bool sliding = !landing && wheel->grounded && wheel->skid < kSlideSkid &&
                             now >= next_puff_[i] && vehicle.speed() > kSlideSpeed;
        grounded_[i] = wheel->grounded;
        if (!landing && !sliding) continue;
        if (!axes) axes = BodyAxes(vehicle.transform());
        const Vec3 ground = wheel->position - axes->up * vehicle.tuning.wheelRadius;
        // Thrown back and up a little, away from the way the vehicle goes.
        const Vec3 drift = axes->forward * -1.5f + Vec3{0, 0.8f, 0};
        if (landing) {
            for (int k = 0; k < 3; ++k)
                Puff(ground, drift + axes->right * (k - 1) * 2.0f, 1.2f);
        } else {
            Puff(ground, drift, 0.8f);
            next_puff_[i] = now + kPuffEvery;
        }
    }
    const platform::Rigidbody* rigid = vehicle.rigid();
    falling_ = rigid ? std::max(0.0f, -rigid->velocity().y) : 0.0f;
}

void WheelEffects::Puff(const Vec3& at, const Vec3& drift, float size) {
    ++emitted_;
    const Vec3 jitter{Spread(1) * 0.6f, Spread(2) * 0.3f, Spread(3) * 0.6f};
    dust_.Emit({.at = at + Vec3{0, size * 0.3f, 0},
                .velocity = drift + jitter,
                .lifetime = 0.7f + 0.2f * Spread(4),
                .size = size,
                .endSize = size * 2.6f});
}

void WheelEffects::Scrape(const Vec3& point, const Vec3& slide) {
    const double now = engine().time().timePrecise();
    if (now < next_spark_) return;
    next_spark_ = now + kSparksEvery;
    for (int k = 0; k < 2; ++k) {
        ++emitted_;
        // Flung on along the scrape, fanning out and up.
        const Vec3 fling =
            slide * (0.35f + 0.15f * Spread(5)) +
            Vec3{Spread(6) * 1.5f, 1.5f + 1.5f * Hash01(emitted_, 7, 977), Spread(8) * 1.5f};
        sparks_.Emit({.at = point,
                      .velocity = fling,
                      .lifetime = 0.3f + 0.1f * Spread(9),
                      .size = 0.12f,
                      .endSize = 0.04f});
    }
}

void ScrapeSparks::OnCollisionStay(const platform::Collision& collision) {
    if (!effects || collision.contacts.empty()) return;
    const platform::ContactPoint& contact = collision.contacts.front();
    // The body's own motion over the surface, less what goes into it.
    const Vec3 moving = -collision.relativeVelocity;
    const Vec3 slide = moving - contact.normal * Dot(moving, contact.normal);
    if (slide.Length() >= kScrapeSpeed) effects->Scrape(contact.point, slide);
}

}  // namespace stunt::content
