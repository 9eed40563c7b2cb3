// The physics world's contacts and triggers: after each step, what touched and what overlaps,
// turned into the enter, stay, exit and collision hooks of the components involved.
#include "platform/physics/physics_world.h"

#include "platform/physics/physics_world_impl.h"

namespace stunt::platform {

Vec3 PhysicsWorld::Impl::VelocityBeforeStep(const Entry& e, const btCollisionObject& object) {
    if (e.dynamic()) return e.velocity_before;
    return FromBt(object.getInterpolationLinearVelocity());
}

// Bullet keeps manifolds per object pair, but hooks go by collider pair, so each point is traced
// back to its two colliders through the child index it recorded.
void PhysicsWorld::Impl::CollectContacts() {
    current.clear();
    touches.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const Entry* e0 = EntryOf(m->getBody0());
        const Entry* e1 = EntryOf(m->getBody1());
        if (!e0 || !e1) continue;
        const bool trigger = e0->kind == Entry::Kind::Trigger || e1->kind == Entry::Kind::Trigger;
        // Without a dynamic side nothing is pushed, so a kinematic body against a static one
        // reports no collision; triggers still count.
        if (!trigger && !e0->dynamic() && !e1->dynamic()) continue;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            const float d = pt.getDistance();
            // Distance is negative when the shapes overlap. Manifolds also hold points across a
            // small gap, which a trigger does not count but a solid touch does, up to
            // kTouchDistance.
            if (d > (trigger ? 0.0f : kTouchDistance)) continue;
            Collider* c0 = e0->ColliderAt(pt.m_index0);
            Collider* c1 = e1->ColliderAt(pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            Pair pair = MakePair(c0, c1);
            if (trigger) {
                current.push_back(pair);
                continue;
            }
            // MakePair puts its colliders in a fixed order, so Bullet's first may end up second.
            // The normal and velocities are then switched too: a stored normal points from cb
            // towards ca whichever way Bullet listed them.
            const bool swapped = pair.ca != c0;
            Vec3 normal = FromBt(pt.m_normalWorldOnB);  // from c1 towards c0
            ContactPoint cp{FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                            swapped ? -normal : normal, d};
            auto it = std::find_if(touches.begin(), touches.end(),
                                   [&](const Touch& t) { return t.pair == pair; });
            if (it == touches.end()) {
                const Vec3 v0 = VelocityBeforeStep(*e0, *m->getBody0());
                const Vec3 v1 = VelocityBeforeStep(*e1, *m->getBody1());
                touches.push_back({pair, swapped ? v1 : v0, swapped ? v0 : v1, {}});
                it = touches.end() - 1;
            }
            it->contacts.push_back(cp);
        }
    }
    // Each overlapping point added its pair, so duplicates are dropped; BuildEvents needs the
    // sorted order.
    std::sort(current.begin(), current.end());
    current.erase(std::unique(current.begin(), current.end()), current.end());
    std::sort(touches.begin(), touches.end(),
              [](const Touch& x, const Touch& y) { return x.pair < y.pair; });
}

// Walks last step's overlaps and this step's pairs side by side, both sorted. With 1-4 and 2-3
// before and 2-3 and 2-5 now, 1-4 exits, 2-3 moves both indexes on, 2-5 enters, and then 2-3 and
// 2-5 both stay.
void PhysicsWorld::Impl::BuildEvents() {
    events.clear();
    auto add = [&](EventKind kind, const Pair& p, std::size_t touch = 0) {
        events.push_back({kind, p.a, p.b, Ref<Collider>(p.ca), Ref<Collider>(p.cb), touch});
    };
    std::size_t i = 0;
    std::size_t j = 0;
    std::vector<std::size_t> entered;
    while (i < overlaps.size() || j < current.size()) {
        if (j == current.size() || (i < overlaps.size() && overlaps[i] < current[j])) {
            add(EventKind::Exit, overlaps[i++]);
        } else if (i == overlaps.size() || current[j] < overlaps[i]) {
            entered.push_back(j++);
        } else {
            ++i;
            ++j;
        }
    }
    for (std::size_t k : entered)
        add(EventKind::Enter, current[k]);
    for (const Pair& p : current)
        add(EventKind::Stay, p);
    for (std::size_t k = 0; k < touches.size(); ++k)
        add(EventKind::Collision, touches[k].pair, k);
    // Done after the loops that read current and before any hook of this step runs, so a collider
    // leaving from a hook finds this step's pairs in overlaps.
    overlaps.swap(current);
}

void PhysicsWorld::Impl::Dispatch(const std::vector<Event>& list,
                                  const std::vector<Touch>& touch_list) {
    for (const Event& ev : list) {
        // A hook earlier in this list may have switched one of the two off.
        Collider* a = ev.ca.get();
        Collider* b = ev.cb.get();
        // An exit needs only that both colliders still exist, as the one that left has already
        // lost its id. The other kinds need the ids unchanged, so a collider that left and came
        // back under a new id gets none of the old events.
        if (ev.kind != EventKind::Exit) {
            if (!a || !b || a->physicsId() != ev.a || b->physicsId() != ev.b) continue;
        } else if (!a || !b) {
            continue;
        }
        Deliver(ev, *a, *b, touch_list, false);
        if (ev.ca.get() && ev.cb.get()) Deliver(ev, *b, *a, touch_list, true);
    }
}

void PhysicsWorld::Impl::Deliver(const Event& ev, Collider& self, Collider& other,
                                 const std::vector<Touch>& touch_list, bool second) {
    switch (ev.kind) {
        case EventKind::Exit:
            ForEachReceiver(self, [&](Component& c) { c.OnTriggerExit(other); });
            break;
        case EventKind::Enter:
            ForEachReceiver(self, [&](Component& c) { c.OnTriggerEnter(other); });
            break;
        case EventKind::Stay:
            ForEachReceiver(self, [&](Component& c) { c.OnTriggerStay(other); });
            break;
        case EventKind::Collision: {
            const Touch& t = touch_list[ev.touch];
            Collision collision;
            collision.other = &other;
            // The other's velocity minus the receiver's: with a at 10 and b at rest along one
            // axis, a is told -10 and b 10.
            collision.relativeVelocity =
                second ? t.velocity_a - t.velocity_b : t.velocity_b - t.velocity_a;
            collision.contacts = t.contacts;
            if (second) {
                for (ContactPoint& cp : collision.contacts)
                    cp.normal = -cp.normal;
            }
            ForEachReceiver(self, [&](Component& c) { c.OnCollisionStay(collision); });
            break;
        }
    }
}

void PhysicsWorld::Impl::DispatchStepEvents() {
    // Hooks may start queries or register colliders: dispatch from copies of this step's lists.
    std::vector<Event> step_events;
    step_events.swap(events);
    std::vector<Touch> step_touches;
    step_touches.swap(touches);
    dispatching = true;
    Dispatch(step_events, step_touches);
    // Exit hooks can make more colliders leave, so this repeats until none are waiting; each batch
    // is swapped out first because late_exits may grow during dispatch.
    while (!late_exits.empty()) {
        std::vector<Event> exits;
        exits.swap(late_exits);
        Dispatch(exits, {});
    }
    dispatching = false;
    step_events.clear();
    step_touches.clear();
    if (events.empty()) events.swap(step_events);
    if (touches.empty()) touches.swap(step_touches);
}

std::vector<Event> PhysicsWorld::Impl::TakeOverlapsOf(std::uint64_t id) {
    std::vector<Event> exits;
    // The list is sorted, so exits come out in pair order. Erasing the pairs keeps BuildEvents
    // from reporting the same exits next step.
    std::erase_if(overlaps, [&](const Pair& p) {
        if (p.a != id && p.b != id) return false;
        exits.push_back({EventKind::Exit, p.a, p.b, Ref<Collider>(p.ca), Ref<Collider>(p.cb), 0});
        return true;
    });
    return exits;
}

void PhysicsWorld::Impl::DispatchExits(std::vector<Event> exits) {
    if (dispatching) {
        late_exits.insert(late_exits.end(), exits.begin(), exits.end());
    } else {
        Dispatch(exits, {});
    }
}

std::vector<Collider*> PhysicsWorld::TriggerOverlaps(const Collider& collider) const {
    std::vector<Collider*> found;
    const std::uint64_t id = collider.physicsId();
    if (id == 0) return found;
    for (const Pair& p : impl_->overlaps) {
        // A pair never holds the same collider twice, so at most one of these tests matches.
        if (p.a == id) found.push_back(p.cb);
        if (p.b == id) found.push_back(p.ca);
    }
    std::sort(found.begin(), found.end(),
              [](const Collider* x, const Collider* y) { return x->physicsId() < y->physicsId(); });
    return found;
}

}  // namespace stunt::platform
