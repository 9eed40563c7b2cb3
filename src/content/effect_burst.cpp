/*
 * Plays particle bursts from a fixed pool of boxes and one flash sphere, all created hidden in
 * OnCreate. Play places and launches the pool, and Update moves, shrinks and hides the pieces
 * until their life runs out. Update also compares the level's health with the last frame's and
 * starts a spark burst itself on a loss. A new burst takes over the whole pool, cutting short one
 * still in flight.
 */
#include "content/effect_burst.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/picture_painter.h"
#include "content/prop.h"
#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "platform/scene/engine.h"
#include "platform/scene/transform.h"

namespace stunt::content {
namespace {

using platform::Color;
using platform::Vec3;

constexpr float kGravity = 9.8f;
constexpr float kFlashSeconds = 0.45f;

struct Style {
    float speed, bitSize, lifetime, flash;
    bool hot;
};

Style StyleOf(EffectBurst::Kind kind) {
    switch (kind) {
        case EffectBurst::Kind::Blast:
            return {14, 0.7f, 1.3f, 9, true};
        case EffectBurst::Kind::Crash:
            return {9, 0.5f, 1.0f, 5, true};
        case EffectBurst::Kind::Sparks:
            break;
    }
    // Sparks land here: a flash size of 0 makes Play leave the sphere alone.
    return {6, 0.15f, 0.5f, 0, false};
}

}  // namespace

void EffectBurst::OnCreate() {
    hot_ =
        PaintMaterial("BurstHot", {.color = {1, 0.6f, 0.1f, 1}, .light = Color{1, 0.5f, 0.1f, 1}});
    warm_ = PaintMaterial("BurstSpark",
                          {.color = {1, 0.9f, 0.5f, 1}, .light = Color{1, 0.85f, 0.4f, 1}});
    flash_material_ = PaintMaterial(
        "BurstFlash", {.color = {1, 0.75f, 0.3f, 0.5f}, .light = Color{1, 0.6f, 0.2f, 1}});
    for (int i = 0; i < kBits; ++i) {
        platform::GameObject& bit =
            AddProp(gameObject(), "Bit " + std::to_string(i), platform::MeshShape::Box, hot_, {});
        bit.SetActive(false);
        // A life of 0 marks the bit as idle, so Step skips it until Play launches it.
        bits_.push_back({bit, {}, 0, 1, 1});
    }
    platform::GameObject& flash =
        AddProp(gameObject(), "Flash", platform::MeshShape::Sphere, flash_material_, {});
    flash.SetActive(false);
    flash_ = flash;
}

void EffectBurst::Play(Kind kind, const Vec3& at) {
    const Style s = StyleOf(kind);
    for (std::size_t i = 0; i < bits_.size(); ++i) {
        Bit& b = bits_[i];
        if (!b.object) continue;
        // Spread evenly around and up, each a little different.
        const float turn = 2 * std::numbers::pi_v<float> * (static_cast<float>(i) + 0.5f) /
                           static_cast<float>(bits_.size());
        // The hash takes only the bit's index and fixed numbers, so every burst flies in the same
        // pattern, scaled by its style.
        const float up = 0.3f + 0.7f * Hash01(static_cast<std::uint32_t>(i), 1, 211);
        const float speed = s.speed * (0.5f + 0.5f * Hash01(static_cast<std::uint32_t>(i), 2, 211));
        // The steeper a bit climbs, the less it goes sideways: an up of 0.3 leaves 0.85 of the
        // sideways push, an up of 1 leaves 0.5.
        b.velocity =
            Vec3{std::cos(turn) * (1 - up * 0.5f), up, std::sin(turn) * (1 - up * 0.5f)} * speed;
        b.life = b.lifetime =
            s.lifetime * (0.6f + 0.4f * Hash01(static_cast<std::uint32_t>(i), 3, 211));
        b.size = s.bitSize;
        b.object->transform().SetPosition(at);
        // In a hot burst every third bit, from index 0, stays warm: 10 of the 28. Sparks are warm
        // throughout.
        if (auto* r = b.object->GetComponent<platform::Renderer>())
            r->SetMaterial(s.hot && i % 3 != 0 ? hot_ : warm_);
        b.object->SetActive(true);
    }
    live_ = static_cast<int>(bits_.size());
    if (flash_ && s.flash > 0) {
        flash_->transform().SetPosition(at);
        flash_size_ = s.flash;
        flash_life_ = kFlashSeconds;
        flash_->SetActive(true);
    }
}

void EffectBurst::Update() {
    // Before the test below, so that sparks started by this frame's knock also move in this frame.
    WatchHealth();
    if (live_ > 0 || flash_life_ > 0) Step(engine().time().deltaTime());
}

void EffectBurst::WatchHealth() {
    game::MainScript* main = game::MainScript::Instance();
    if (!main) return;
    // A knock costs health: sparks fly where the vehicle is.
    if (last_health_ >= 0 && main->health < last_health_ && main->Player)
        Play(Kind::Sparks, main->Player->transform().position() + Vec3{0, 1, 0});
    // Stored after gains too, so a loss is measured from the newest level: 80 to 100 is silent,
    // then 100 to 90 throws sparks. The initial -1 keeps the first reading from counting as a
    // knock.
    last_health_ = main->health;
}

void EffectBurst::Step(float dt) {
    // Counted afresh from the bits still alive, so playing() turns false in the step that hides
    // the last one.
    live_ = 0;
    for (Bit& b : bits_) {
        if (!b.object || b.life <= 0) continue;
        b.life -= dt;
        if (b.life <= 0) {
            b.object->SetActive(false);
            continue;
        }
        ++live_;
        b.velocity.y -= kGravity * dt;
        platform::Transform& t = b.object->transform();
        t.SetPosition(t.position() + b.velocity * dt);
        // Shrinks in step with the life left: a bit of size 0.7 with half its lifetime gone is
        // drawn at 0.35.
        const float left = b.life / b.lifetime * b.size;
        t.SetLocalScale({left, left, left});
    }
    if (flash_life_ > 0 && flash_) {
        flash_life_ -= dt;
        // Runs from 0 to 1 over the flash; the clamp stops it at 1 when the last step overshoots.
        // A blast's flash of 9 thus swells from 2.7 to 9 while its alpha falls from 0.6 to 0.
        const float done = 1 - std::max(flash_life_, 0.0f) / kFlashSeconds;
        const float size = flash_size_ * (0.3f + 0.7f * done);
        flash_->transform().SetLocalScale({size, size, size});
        flash_material_->SetColor({1, 0.75f, 0.3f, 0.6f * (1 - done)});
        if (flash_life_ <= 0) flash_->SetActive(false);
    }
}

}  // namespace stunt::content
