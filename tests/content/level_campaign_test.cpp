/*
 * Loads the campaign's levels once through LevelFileLoader and compares the resulting Level values
 * with each other, so a failure points at level data. Small helpers reduce a level to ground-plane
 * distances, element lookups or positions in an element's own frame, and the tests combine them
 * into rules. Levels with an index below kParkingLevels are held to the parking rules, the others
 * to the stunt rules. The tests only read the shared list, so they do not depend on the order they
 * run in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/content_paths.h"
#include "content/level_file.h"

// The shipped campaign as a whole: what the levels hold together, where each one ends, and that
// the modes get harder from one level to the next.
namespace stunt::content {
namespace {

using platform::Vec3;

constexpr int kParkingLevels = 10;  // indices 0 to 9; the stunt mode follows

// The levels load on the first call and the same list is returned from then on, so pointers into
// it stay valid between tests. Only the `level` part of each load result is kept; a load that
// failed therefore has to show up through the level's content, such as a route that is too short.
const std::vector<Level>& Campaign() {
    static const std::vector<Level> levels = [] {
        std::vector<Level> out;
        for (int i = 0; i < LevelFileLoader::kLevelCount; ++i)
            out.push_back(LevelFileLoader::Load(ContentDirectory(), i).level);
        return out;
    }();
    return levels;
}

// Clearing the height keeps climbs and drops out of the distances measured below, so a ramp counts
// only for the ground it covers.
Vec3 Flat(Vec3 v) {
    v.y = 0;
    return v;
}

// Metres the bot drives: from the start through every waypoint, on the ground plane.
float RouteLength(const Level& level) {
    // With a start at x 0, z 0 and waypoints at (0, 30) and (40, 30) the sum is 30 + 40 = 70. An
    // empty route gives 0, and the difficulty test divides by this length, so its levels need a
    // route that goes somewhere.
    float length = 0;
    Vec3 at = Flat(level.start.position);
    for (const platform::Waypoint& w : level.route) {
        length += Distance(at, Flat(w.position));
        at = Flat(w.position);
    }
    return length;
}

int Count(const Level& level, ElementKind kind) {
    return static_cast<int>(std::count_if(level.elements.begin(), level.elements.end(),
                                          [&](const LevelElement& e) { return e.kind == kind; }));
}

// Returns the first match in file order, or null when the level has none, so callers assert before
// they dereference. The pointer refers into `level.elements` and lives only as long as that vector
// is left alone.
const LevelElement* First(const Level& level, ElementKind kind) {
    for (const LevelElement& e : level.elements)
        if (e.kind == kind) return &e;
    return nullptr;
}

// `point` in the element's own frame, so that its volume is an axis-aligned box around zero.
Vec3 InFrame(const LevelElement& e, const Vec3& point) {
    // The offset is taken before the inverse rotation; the other order would turn the point about
    // the world's origin instead of the element's centre. No scale is undone, so the result can be
    // compared directly with `size`.
    return platform::Quat::Euler(e.pose.rotation).Inverse() * (point - e.pose.position);
}

// Height is ignored. The frame is centred on the element, so half the size is the limit on either
// side: a size.x of 4 accepts local x from -2 to 2, borders included.
bool InsideFootprint(const LevelElement& e, const Vec3& point) {
    const Vec3 local = InFrame(e, point);
    return std::abs(local.x) <= e.size.x / 2 && std::abs(local.z) <= e.size.z / 2;
}

// The route passes the element's centre within half the volume's width.
bool RouteCrosses(const Level& level, const LevelElement& e) {
    Vec3 a = Flat(level.start.position);
    const Vec3 c = Flat(e.pose.position);
    for (const platform::Waypoint& w : level.route) {
        const Vec3 b = Flat(w.position);
        const Vec3 leg = b - a;
        // Finds the point of the leg nearest to the centre. For a = (0, 0), b = (0, 10) and c =
        // (1, 4), t is 40 / 100 = 0.4, the nearest point is (0, 4) and the distance 1, so a width
        // of 2 or more counts as crossed. The clamp keeps the point between the two waypoints, and
        // the 1e-6 floor avoids dividing by zero when they coincide.
        const float t =
            std::clamp(Dot(c - a, leg) / std::max(leg.SquaredLength(), 1e-6f), 0.f, 1.f);
        if (Distance(a + leg * t, c) <= e.size.x / 2) return true;
        a = b;
    }
    return false;
}

// Takes the shorter way round the circle, so the result lies between 0 and 180. Headings of 350
// and 10 differ by 340 before the minimum picks 20.
float HeadingDifference(float a, float b) {
    const float d = std::fmod(std::abs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

TEST(LevelCampaign, EachModeUsesEveryElementKindMaterialAndRampRule) {
    std::set<ElementKind> stunt_kinds, parking_kinds;
    std::set<TrackMaterial> materials;
    std::set<game::RampDirectives> rules;
    for (const Level& level : Campaign()) {
        // Materials come from two places, the level's own pieces and the pieces inside its
        // elements; both count towards the same set.
        for (const TrackPiece& p : level.pieces)
            materials.insert(p.material);
        for (const LevelElement& e : level.elements) {
            (level.index < kParkingLevels ? parking_kinds : stunt_kinds).insert(e.kind);
            for (const TrackPiece& p : e.pieces)
                materials.insert(p.material);
            if (e.kind == ElementKind::RampChain) rules.insert(e.rule);
        }
    }
    for (std::size_t k = 0; k < kElementKindNames.size(); ++k) {
        const auto kind = static_cast<ElementKind>(k);
        SCOPED_TRACE(kElementKindNames[k]);
        // A set's count is 0 or 1, so this reads as "absent" for Parking and "present" for the
        // other kinds.
        EXPECT_EQ(stunt_kinds.count(kind), kind == ElementKind::Parking ? 0u : 1u);
    }
    for (ElementKind kind :
         {ElementKind::Parking, ElementKind::Checkpoint, ElementKind::Hint, ElementKind::BrakeZone,
          ElementKind::RampChain, ElementKind::Jump, ElementKind::Damage, ElementKind::Loose})
        EXPECT_EQ(parking_kinds.count(kind), 1u) << kElementKindNames[static_cast<int>(kind)];
    EXPECT_EQ(materials.size(), static_cast<std::size_t>(kTrackMaterialCount));
    // Every displacement rule but None, which would leave its ramps hidden for good.
    EXPECT_EQ(rules.count(game::RampDirectives::None), 0u);
    // Walks the numeric values of the enum, so a rule added after RR goes unchecked until this
    // bound moves with it.
    for (int rule = 1; rule <= static_cast<int>(game::RampDirectives::RR); ++rule)
        EXPECT_EQ(rules.count(static_cast<game::RampDirectives>(rule)), 1u) << "rule " << rule;
    // The first levels of both modes teach with hints.
    for (int first : {0, 1, kParkingLevels, kParkingLevels + 1})
        EXPECT_GT(Count(Campaign()[static_cast<std::size_t>(first)], ElementKind::Hint), 0)
            << first;
}

TEST(LevelCampaign, ParkingLevelsEndInTheirBayAndStuntLevelsPastTheirFinish) {
    for (const Level& level : Campaign()) {
        SCOPED_TRACE(level.index);
        // Stops the test here, because the code below reads the last waypoint and the one before
        // it.
        ASSERT_GE(level.route.size(), 2u) << "the level did not load";
        EXPECT_EQ(Count(level, ElementKind::Fall), 1) << "a fall volume catches every level";
        const Vec3 last = level.route.back().position;
        if (level.index < kParkingLevels) {
            ASSERT_EQ(Count(level, ElementKind::Parking), 1);
            EXPECT_EQ(Count(level, ElementKind::Finish), 0);
            const LevelElement& bay = *First(level, ElementKind::Parking);
            EXPECT_TRUE(InsideFootprint(bay, last));
            // The bot drives in head first, inside the bay's heading window.
            const Vec3 leg = Flat(last - level.route[level.route.size() - 2].position);
            // With x first, atan2 measures the heading from +z towards +x: a leg along +z gives 0
            // and one along +x gives 90. The result lies between -180 and 180 while a bay may be
            // stored as 270, which is why the two are compared through HeadingDifference.
            const float heading = std::atan2(leg.x, leg.z) * platform::kRadToDeg;
            EXPECT_LT(HeadingDifference(heading, bay.pose.rotation.y), bay.angleRange);
        } else {
            ASSERT_EQ(Count(level, ElementKind::Finish), 1);
            EXPECT_EQ(Count(level, ElementKind::Parking), 0);
            const LevelElement& finish = *First(level, ElementKind::Finish);
            EXPECT_TRUE(RouteCrosses(level, finish));
            // Positive z in the finish's own frame is its far side, so the finish has to face
            // along the driving direction; turned by 180 degrees, it would fail here.
            EXPECT_GT(InFrame(finish, last).z, 0) << "the route ends beyond the finish";
        }
    }
}

// Harder means: more cash, less time per metre of route; parking bays that forgive less;
// stunt tracks that are longer and hold more elements.
TEST(LevelCampaign, EachModeGetsHarderLevelByLevel) {
    const auto& levels = Campaign();
    for (std::size_t i = 1; i < levels.size(); ++i) {
        if (static_cast<int>(i) == kParkingLevels) continue;  // a new mode starts over
        const Level& before = levels[i - 1];
        const Level& level = levels[i];
        SCOPED_TRACE(level.index);
        EXPECT_GE(level.reward, before.reward);
        // Compares seconds per metre, not seconds: 60 s for 300 m is 0.2, and 80 s for 500 m is
        // 0.16, which counts as harder despite the longer time.
        EXPECT_LE(level.time / RouteLength(level), before.time / RouteLength(before));
        if (level.index < kParkingLevels) {
            const LevelElement* bay = First(level, ElementKind::Parking);
            const LevelElement* bay_before = First(before, ElementKind::Parking);
            ASSERT_TRUE(bay && bay_before);
            EXPECT_LE(bay->angleRange, bay_before->angleRange);
            EXPECT_LE(bay->maxDistance, bay_before->maxDistance);
        } else {
            EXPECT_GE(RouteLength(level), RouteLength(before));
            EXPECT_GE(level.elements.size(), before.elements.size());
        }
    }
    // Over a whole mode the change is real, not just allowed.
    for (auto [first, last] : {std::pair{0, kParkingLevels - 1},
                               std::pair{kParkingLevels, LevelFileLoader::kLevelCount - 1}}) {
        EXPECT_GT(levels[last].reward, levels[first].reward);
        EXPECT_LT(levels[last].time / RouteLength(levels[last]),
                  levels[first].time / RouteLength(levels[first]));
    }
    const LevelElement* first_bay = First(levels.front(), ElementKind::Parking);
    const LevelElement* last_bay = First(levels[kParkingLevels - 1], ElementKind::Parking);
    ASSERT_TRUE(first_bay && last_bay);
    EXPECT_LT(last_bay->maxDistance, first_bay->maxDistance);
    EXPECT_LT(last_bay->angleRange, first_bay->angleRange);
}

// Lists of different length are unequal, and the order of the pieces matters. Only the level's own
// pieces are compared, so two levels that differ just in their elements still count as the same
// track.
bool SameTrack(const Level& a, const Level& b) {
    return std::equal(a.pieces.begin(), a.pieces.end(), b.pieces.begin(), b.pieces.end(),
                      [](const TrackPiece& p, const TrackPiece& q) {
                          return p.material == q.material && p.pose.position == q.pose.position &&
                                 p.pose.rotation == q.pose.rotation && p.size == q.size;
                      });
}

TEST(LevelCampaign, NoTwoLevelsShareATrack) {
    const auto& levels = Campaign();
    for (std::size_t i = 0; i < levels.size(); ++i)
        for (std::size_t j = i + 1; j < levels.size(); ++j)
            EXPECT_FALSE(SameTrack(levels[i], levels[j])) << i << " and " << j;
}

}  // namespace
}  // namespace stunt::content
