/*
 * Runs a fixed ring of props as short-lived particles. Make must come first, since it fills the
 * ring; Emit then restarts the slot at next_, and Step, called with the elapsed time, ages, moves,
 * resizes and finally hides the ones in flight. Both keep live_ equal to the number of slots
 * marked out, which lets Step return at once when nothing flies.
 */
#include "content/particle_pool.h"

#include <algorithm>

#include "content/prop.h"
#include "platform/scene/transform.h"

namespace stunt::content {

void ParticlePool::Make(platform::GameObject& parent, const std::string& name, std::size_t count,
                        Look look) {
    look_ = std::move(look);
    const platform::MaterialPtr first = look_.ages.empty() ? nullptr : look_.ages.front();
    for (std::size_t i = 0; i < count; ++i) {
        platform::GameObject& prop =
            AddProp(parent, name + " " + std::to_string(i), look_.shape, first, {});
        prop.SetActive(false);
        particles_.push_back({prop, {}, 0, 0, false});
    }
}

void ParticlePool::Wear(Particle& p, std::size_t look) {
    // An index past the last material leaves the prop as it is, which also covers a look with no
    // ages.
    if (look >= look_.ages.size() || p.look == look) return;
    p.look = look;
    if (auto* r = p.object->GetComponent<platform::Renderer>()) r->SetMaterial(look_.ages[look]);
}

void ParticlePool::Emit(const Launch& launch) {
    if (particles_.empty()) return;
    Particle& p = particles_[next_];
    next_ = (next_ + 1) % particles_.size();
    if (!p.object) return;
    // A slot taken over in mid-flight is already counted, so only an idle one raises live_.
    if (!p.out) ++live_;
    p.launch = launch;
    // The floor keeps Step from dividing by zero.
    p.launch.lifetime = std::max(launch.lifetime, 0.01f);
    p.age = 0;
    p.out = true;
    // Forgetting the old look makes Wear set the first material again on a reused prop.
    p.look = kNoLook;
    Wear(p, 0);
    platform::Transform& t = p.object->transform();
    t.SetPosition(launch.at);
    t.SetLocalScale(platform::Vec3::One() * launch.size);
    p.object->SetActive(true);
}

void ParticlePool::Step(float dt) {
    if (live_ == 0) return;
    for (Particle& p : particles_) {
        if (!p.out || !p.object) continue;
        p.age += dt;
        const float done = p.age / p.launch.lifetime;
        if (done >= 1) {
            p.out = false;
            --live_;
            p.object->SetActive(false);
            continue;
        }
        Launch& l = p.launch;
        l.velocity.y -= look_.gravity * dt;
        // Clamped at zero so that a long step stops the particle instead of reversing it: drag 3
        // with dt 0.5 would give -0.5.
        l.velocity *= std::max(0.0f, 1 - look_.drag * dt);
        platform::Transform& t = p.object->transform();
        t.SetPosition(t.position() + l.velocity * dt);
        t.SetLocalScale(platform::Vec3::One() * platform::Lerp(l.size, l.endSize, done));
        // With three ages, done 0.5 gives 1.5, hence material 1.
        Wear(p, static_cast<std::size_t>(done * static_cast<float>(look_.ages.size())));
    }
}

}  // namespace stunt::content
