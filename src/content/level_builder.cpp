/*
 * Creates the scene objects of one level and connects them. Build makes the road pieces, then
 * sends every element through Element to the builder for its kind, and keeps each object beside
 * its description in built_. On the way it links the checkpoints into a chain; triggers are wired
 * to their targets by name only when all the objects exist. Piece, Volume and Marker make three
 * recurring shapes: a scaled solid box, an unscaled trigger box and a bare position. Behaviour is
 * left to the game components, which receive their numbers and object references here.
 */
#include "content/level_builder.h"

#include <functional>
#include <string>
#include <vector>

#include "content/carrier_builder.h"
#include "content/gameplay_build.h"

namespace stunt::content {

using namespace gameplay_build;

namespace {

// The size goes into the transform's scale, so a child added to a piece would be stretched with
// it.
GameObject& Piece(GameObject& parent, const std::string& name, const TrackPiece& piece,
                  const std::array<platform::MaterialPtr, kTrackMaterialCount>& materials,
                  const char* tag = nullptr) {
    GameObject& o = parent.CreateChild(name);
    Place(o, piece.pose);
    o.transform().SetLocalScale(piece.size);  // the unit box collider scales with it
    if (tag) o.SetTag(tag);
    o.AddComponent<platform::BoxCollider>();
    o.AddComponent<platform::Renderer>([&](platform::Renderer& r) {
        // The enum value is the index, so the materials must be in the order of TrackMaterial.
        r.SetMaterial(materials[static_cast<std::size_t>(piece.material)]);
    });
    return o;
}

// Unlike Piece, this puts the size in the collider and leaves the scale alone, so that children
// such as the finish beacon or a carrier's decks are not stretched. It adds no renderer; what the
// player sees comes from looks_ or from children.
GameObject& Volume(GameObject& parent, const std::string& name, const LevelElement& e) {
    GameObject& o = parent.CreateChild(name);
    Place(o, e.pose);
    o.AddComponent<platform::BoxCollider>([&](platform::BoxCollider& box) {
        box.size = e.size;
        box.isTrigger = true;
    });
    return o;
}

GameObject& Marker(GameObject& parent, const std::string& name, const platform::Vec3& at) {
    GameObject& o = parent.CreateChild(name);
    o.transform().SetPosition(at);
    return o;
}

// A scene event that shows one hint of the board.
auto ShowHint(int hint) {
    // The board is looked up when the event fires, not when the level is built, and nothing
    // happens if there is none at that moment.
    return [hint] {
        if (auto* board = game::HelpThings::Instance()) board->ActivateHelp(hint);
    };
}

}  // namespace

void Place(GameObject& object, const LevelPose& pose) {
    object.transform().SetPosition(pose.position);
    object.transform().SetEulerAngles(pose.rotation);
}

void LevelBuilder::Build(GameObject& obj, const Level& level) {
    GameObject& track = obj.CreateChild("Track");
    for (std::size_t i = 0; i < level.pieces.size(); ++i)
        Piece(track, "Piece " + std::to_string(i), level.pieces[i], materials_);

    // The entries point into level.elements, so the level must stay unchanged while Build runs.
    // The listeners made in WireTargets copy what they need and keep no such pointer.
    built_.clear();
    Object previous_checkpoint;
    for (std::size_t i = 0; i < level.elements.size(); ++i) {
        const LevelElement& e = level.elements[i];
        GameObject& o = Element(obj, e, i);
        built_.push_back({o, &e});
        if (e.kind == ElementKind::Checkpoint) {
            // The chain: passing one arms the next, which waits hidden until then.
            if (previous_checkpoint) {
                // With checkpoints A, B and C, A stays active and points to B, B is switched off
                // and points to C, and C is switched off with its link left unset.
                previous_checkpoint->GetComponent<game::CheckPointController>()->NextCheckPoint = o;
                o.SetActive(false);
            }
            previous_checkpoint = o;
        }
    }
    // A second pass, because a trigger may name an element that comes later in the file and had no
    // object yet during the first.
    for (const Built& b : built_)
        if (b.element->kind == ElementKind::Trigger) WireTargets(*b.object, *b.element);
}

// Until marker has been set, the first track material stands in for it.
const platform::MaterialPtr& LevelBuilder::MarkerMaterial() const {
    return marker ? marker : materials_[0];
}

// One element of the file: the kind's own builder below, in the order of the kinds.
GameObject& LevelBuilder::Element(GameObject& obj, const LevelElement& e, std::size_t i) {
    // The bare number names helper objects that sit beside the element: a blast at index 7 is
    // "ApplyForce 7" and its boards are "Board 7.0", "Board 7.1" and so on.
    const std::string n = std::to_string(i);
    const std::string name = ElementObjectName(e.kind, i);
    switch (e.kind) {
        case ElementKind::Finish:
            return Finish(obj, e, name);
        case ElementKind::Fall:
            return Fall(obj, e, name);
        case ElementKind::Checkpoint:
            return Checkpoint(obj, e, name);
        case ElementKind::Damage:
            return Damage(obj, e, name);
        case ElementKind::Jump:
            return Jump(obj, e, n, name);
        case ElementKind::RampChain:
            return RampChain(obj, e, n, name);
        case ElementKind::Carrier:
            return Carrier(obj, e, name);
        case ElementKind::BrakeZone:
            return BrakeZone(obj, e, name);
        case ElementKind::Blast:
            return Blast(obj, e, n, name);
        case ElementKind::Trigger:
            return Trigger(obj, e, name);
        case ElementKind::Loose:
            return Loose(obj, e, name);
        case ElementKind::Crash:
            return Crash(obj, e, name);
        case ElementKind::Hint:
            return Hint(obj, e, name);
        case ElementKind::Parking:
            return Parking(obj, e, name);
    }
    return obj.CreateChild("Unknown " + n);  // unreachable: the loader knows every kind
}

GameObject& LevelBuilder::Finish(GameObject& obj, const LevelElement& e, const std::string& name) {
    GameObject& o = Volume(obj, name, e);
    looks_.Finish(o, e);
    o.AddComponent<game::FinishTrigger>([&](auto& f) { f.Delay = e.delay; });
    // A beacon over the finish banner, turning slowly.
    GameObject& beacon = o.CreateChild("Beacon");
    // Half the height reaches the top of the volume and 3.4 lifts the beacon above it: a height of
    // 4 gives 2 + 3.4 = 5.4 from the centre.
    beacon.transform().SetLocalPosition({0, e.size.y * 0.5f + 3.4f, 0});
    beacon.transform().SetLocalScale({0.8f, 0.8f, 0.8f});
    beacon.AddComponent<platform::Renderer>([&](platform::Renderer& r) {
        r.shape = platform::MeshShape::Sphere;
        r.SetMaterial(MarkerMaterial());
    });
    beacon.AddComponent<game::Rotation4>();
    return o;
}

// The volume gets no look, so nothing added here marks the place for the player.
GameObject& LevelBuilder::Fall(GameObject& obj, const LevelElement& e, const std::string& name) {
    GameObject& o = Volume(obj, name, e);
    o.AddComponent<game::FailControll>([&](auto& f) { f.YOffset = e.yOffset; });
    return o;
}

// The look goes on a child, apart from the collider and the controller. The link to the next
// checkpoint is set in Build, which knows the order.
GameObject& LevelBuilder::Checkpoint(GameObject& obj, const LevelElement& e,
                                     const std::string& name) {
    GameObject& o = Volume(obj, name, e);
    GameObject& marker = o.CreateChild("Marker");
    looks_.Checkpoint(marker, e);
    o.AddComponent<game::CheckPointController>();
    return o;
}

// The parent only groups the obstacles and is not placed: each one takes its pose from its own
// piece and carries its own DamageControl. Their colliders are not made triggers, so they stay
// solid.
GameObject& LevelBuilder::Damage(GameObject& obj, const LevelElement& e, const std::string& name) {
    GameObject& o = obj.CreateChild(name);
    for (std::size_t k = 0; k < e.pieces.size(); ++k)
        looks_.WarningBand(Piece(o, "Obstacle " + std::to_string(k), e.pieces[k], materials_)
                               .AddComponent<game::DamageControl>()
                               .gameObject(),
                           false);
    return o;
}

GameObject& LevelBuilder::RampChain(GameObject& obj, const LevelElement& e, const std::string& n,
                                    const std::string& name) {
    GameObject& o = Volume(obj, name, e);
    // Filled in file order, which is the order RampMover receives. The ramps hang under obj, not
    // under the trigger volume.
    std::vector<Object> ramps;
    for (std::size_t k = 0; k < e.pieces.size(); ++k) {
        GameObject& ramp =
            Piece(obj, "Ramp " + n + "." + std::to_string(k), e.pieces[k], materials_);
        looks_.HazardEdges(ramp);
        ramps.emplace_back(&Hidden(ramp));
    }
    // Added before the mover, because the mover is handed a reference to it.
    auto& sound = o.AddComponent<platform::AudioSource>(
        [&](platform::AudioSource& a) { a.clip = ramp_sound_; });
    o.AddComponent<game::RampMover>([&](game::RampMover& m) {
        m.RampMoveDirect = e.rule;
        m.Ramps = ramps;
        m.RampMovementSpeed = e.glideSpeed;
        m.RampDistanceFromPosition = e.distance;
        m.audioSource = sound;
    });
    return o;
}

// The decks are children of the volume, so they follow whenever that object is moved.
GameObject& LevelBuilder::Carrier(GameObject& obj, const LevelElement& e, const std::string& name) {
    GameObject& o = Volume(obj, name, e);
    for (std::size_t k = 0; k < e.pieces.size(); ++k)
        looks_.HazardEdges(Piece(o, "Deck " + std::to_string(k), e.pieces[k], materials_));
    // Comes last, when every deck exists under the object.
    BuildCarrier(o, e);
    return o;
}

GameObject& LevelBuilder::BrakeZone(GameObject& obj, const LevelElement& e,
                                    const std::string& name) {
    GameObject& o = Volume(obj, name, e);
    looks_.BrakeZone(o, e);
    o.AddComponent<game::BrakeZone>();
    return o;
}

GameObject& LevelBuilder::Blast(GameObject& obj, const LevelElement& e, const std::string& n,
                                const std::string& name) {
    GameObject& o = obj.CreateChild(name);
    Place(o, e.pose);
    // The boards hang under obj beside the blast object, not under it, and are the only pieces
    // given a tag here.
    for (std::size_t k = 0; k < e.pieces.size(); ++k)
        looks_.WarningBand(
            Piece(obj, "Board " + n + "." + std::to_string(k), e.pieces[k], materials_, "Board"),
            true);
    o.AddComponent<game::ApplyForce>([&](game::ApplyForce& a) {
        a.radius = e.radius;
        a.power = e.power;
        // The listener holds a copy of the position, so the burst plays where the file puts the
        // blast.
        a.OnAction.AddListener(Burst(EffectBurst::Kind::Blast, e.pose.position));
    });
    return o;
}

// Sets up only the volume and its settings. OnTrigger gets its listeners later, from WireTargets.
GameObject& LevelBuilder::Trigger(GameObject& obj, const LevelElement& e, const std::string& name) {
    GameObject& o = Volume(obj, name, e);
    o.AddComponent<game::TriggerControll>([&](game::TriggerControll& t) {
        t.targetTag = e.targetTag;
        t.keepColliderAfterTrigger = e.keep;
    });
    return o;
}

GameObject& LevelBuilder::Loose(GameObject& obj, const LevelElement& e, const std::string& name) {
    // The block itself is solid, so that it stands on the road and still does once
    // loose; its touch volume reaches a little beyond it, so that a touch is seen
    // before the block is pushed.
    GameObject& o = obj.CreateChild(name);
    Place(o, e.pose);
    o.AddComponent<platform::BoxCollider>([&](platform::BoxCollider& box) { box.size = e.size; });
    o.AddComponent<platform::BoxCollider>([&](platform::BoxCollider& box) {
        // Twice the reach, because the box grows at both ends: with a reach of 0.1, a width of 2
        // would become 2.2, which is 0.1 beyond each face.
        box.size = e.size + platform::Vec3::One() * (2 * kLooseTouchReach);
        box.isTrigger = true;
    });
    o.AddComponent<platform::Renderer>(
        [&](platform::Renderer& r) { r.SetMaterial(materials_[1]); });
    o.AddComponent<game::RbTrigger>([&](game::RbTrigger& t) { t.TargetTag = e.targetTag; });
    return o;
}

GameObject& LevelBuilder::Crash(GameObject& obj, const LevelElement& e, const std::string& name) {
    GameObject& o = obj.CreateChild(name);
    Place(o, e.pose);
    // The parts and the flames are kept in two groups, so that the controller can be given each
    // group as one object.
    GameObject& body = o.CreateChild("body");
    for (std::size_t k = 0; k < e.pieces.size(); ++k)
        Piece(body, "Part " + std::to_string(k), e.pieces[k], materials_);
    GameObject& fire = o.CreateChild("fire");
    // The flames flicker round and burn out on their own once shown.
    for (int k = 0; k < 2; ++k) {
        GameObject& flame = fire.CreateChild("Flame " + std::to_string(k));
        looks_.Flame(flame, k);
        flame.AddComponent<game::Rotation2>();
        flame.AddComponent<game::DestroyEffect>();
        // Applied to each flame and not to the fire group, and only after the flame has its
        // components.
        Hidden(flame);
    }
    o.AddComponent<game::CrashController>([&](game::CrashController& c) {
        c.body = body;
        c.fire = fire;
    });
    return o;
}

// Two components share the volume: one carries the stage, the other shows the hint on its event. A
// trigger elsewhere can show the same hint through WireTargets.
GameObject& LevelBuilder::Hint(GameObject& obj, const LevelElement& e, const std::string& name) {
    GameObject& o = Volume(obj, name, e);
    o.AddComponent<game::HelpCollider>([&](auto& h) { h.NextState = e.stage; });
    o.AddComponent<game::TriggerControll>(
        [&](game::TriggerControll& t) { t.OnTrigger.AddListener(ShowHint(e.hint)); });
    return o;
}

GameObject& LevelBuilder::Parking(GameObject& obj, const LevelElement& e, const std::string& name) {
    GameObject& o = Volume(obj, name, e);
    // An object without a look, there only to carry the finishCamera pose.
    GameObject& finish = o.CreateChild("FinishPos");
    Place(finish, e.finishCamera);
    looks_.Parking(o, e);
    o.AddComponent<game::ParkingController>([&](game::ParkingController& p) {
        p.angleRange = e.angleRange;
        p.maxDistance = e.maxDistance;
        p.FinishPos = finish;
    });
    return o;
}

GameObject& LevelBuilder::Jump(GameObject& obj, const LevelElement& e, const std::string& n,
                               const std::string& name) {
    GameObject& o = Volume(obj, name, e);
    looks_.Jump(o, e);
    // The path lives beside the volume, so that moving the take-off point moves nothing else.
    GameObject& path = obj.CreateChild("Parabola " + n);
    std::vector<Object> points;
    // Taking front() needs a point in the arc; the loader asks for at least two. An arc of three
    // gives "JumpStartpos", "Point 1" and "Point 2".
    points.emplace_back(&Marker(path, "JumpStartpos", e.arc.front()));
    for (std::size_t k = 1; k < e.arc.size(); ++k)
        points.emplace_back(&Marker(path, "Point " + std::to_string(k), e.arc[k]));
    auto& follower = path.AddComponent<platform::ArcPathFollower>([&](auto& a) {
        a.points = points;
        a.arcHeight = e.arcHeight;
        a.speed = e.flightSpeed;
    });
    GameObject& camera = Marker(o, "FixedCamPos", e.fixedCamera);
    // Stays empty when the file gives no landing pose, and JumpControl then receives an empty
    // reference.
    Object landing;
    if (e.landing) {
        landing = o.CreateChild("LandingPos");
        Place(*landing, *e.landing);
    }
    o.AddComponent<game::JumpControl>([&](game::JumpControl& j) {
        // The same object is the first point of the follower, so the jump and its path share one
        // take-off point.
        j.JumpStartpos = points.front();
        j.Parabola = follower;
        j.minSpeed = e.minSpeed;
        j.FixedCamPos = camera;
        j.LandingPos = landing;
    });
    return o;
}

void LevelBuilder::WireTargets(GameObject& trigger, const LevelElement& e) {
    // Build passes only objects made by Trigger, so the component is there.
    auto* control = trigger.GetComponent<game::TriggerControll>();
    for (const std::string& name : e.targets) {
        // The loader has made sure that names are unique, so one element matches. An empty target
        // would match every unnamed element, but it never gets this far: Level::Find does not
        // match empty names, and CheckLevel then reports it.
        for (const Built& b : built_) {
            if (b.element->name != name) continue;
            Object target = b.object;
            if (b.element->kind == ElementKind::Crash) {
                // Runs during play, long after this loop, so it keeps its own reference and tests
                // it at that moment.
                control->OnTrigger.AddListener([target] {
                    if (target)
                        if (auto* c = target->GetComponent<game::CrashController>()) c->Crash();
                });
                control->OnTrigger.AddListener(
                    Burst(EffectBurst::Kind::Crash, b.element->pose.position));
            } else if (b.element->kind == ElementKind::Blast) {
                // No burst is added here, because Blast has already hooked one to the component's
                // own OnAction.
                control->OnTrigger.AddListener([target] {
                    if (target)
                        if (auto* a = target->GetComponent<game::ApplyForce>()) a->Action();
                });
            } else if (b.element->kind == ElementKind::Hint) {
                control->OnTrigger.AddListener(ShowHint(b.element->hint));
            }
        }
    }
}

// The function copies the reference, the kind and the position instead of capturing the builder,
// so it can still run when the builder is gone. Without an effects object it does nothing.
std::function<void()> LevelBuilder::Burst(EffectBurst::Kind kind, const platform::Vec3& at) const {
    return [effects = effects_, kind, at] {
        if (effects) effects->Play(kind, at);
    };
}

}  // namespace stunt::content
