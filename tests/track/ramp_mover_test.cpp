#include "track/ramp_mover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/media/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/scene/game_random.h"
#include "track_scene.h"

namespace stunt::testing {
namespace {

using game::RampDirectives;
using game::RampMover;
using platform::Vec3;

// A mover's volume at the track's spot with its sound, and hidden ramps resting along the
// ground at z = 50, 70, 90 (or none).
struct MoverScene {
    std::vector<int> picks;  // what the random source returns, in order
    std::vector<int> asked;  // the counts it was asked for
    TrackScene game;
    RampMover* mover = nullptr;
    std::vector<platform::GameObject*> ramps;

    explicit MoverScene(RampDirectives rule, float speed = 0.05f, int count = 3) {
        std::vector<platform::Ref<platform::GameObject>> list;
        for (int i = 0; i < count; ++i) {
            platform::GameObject& ramp = game.f.Create("Ramp " + std::to_string(i));
            ramp.transform().SetPosition({0, 0, 50.0f + 20.0f * static_cast<float>(i)});
            ramp.SetActive(false);
            ramps.push_back(&ramp);
            list.emplace_back(ramp);
        }
        platform::GameObject& o = game.f.Create("RampMover");
        o.transform().SetPosition(TrackScene::kSpot);
        o.AddComponent<platform::BoxCollider>([](platform::BoxCollider& box) {
            box.size = {4, 4, 4};
            box.isTrigger = true;
        });
        o.AddComponent<platform::AudioSource>();
        mover = &o.AddComponent<RampMover>([&](RampMover& m) {
            m.RampMoveDirect = rule;
            m.Ramps = list;
            m.RampMovementSpeed = speed;
            m.RampDistanceFromPosition = 8;
            m.randomSource = [this](int n) {
                asked.push_back(n);
                const int pick = picks.empty() ? 0 : picks.front();
                if (!picks.empty()) picks.erase(picks.begin());
                return pick;
            };
        });
        game.Step();
    }

    void Enter() { mover->OnTriggerEnter(*game.player().GetComponent<platform::Collider>()); }
    // Frames until the glide has finished (at most a few seconds' worth).
    int StepUntilPlaced() {
        int frames = 0;
        while (mover->moverampbool && frames < 1000) {
            game.Step();
            ++frames;
        }
        return frames;
    }
    Vec3 at(int i) { return ramps[static_cast<std::size_t>(i)]->transform().position(); }
    bool sounding() { return mover->audioSource->isPlaying(); }
};

TEST(RampMover, ShowsTheRampDisplacedGlidesItHomeAndMovesItsVolumeOntoIt) {
    MoverScene s(RampDirectives::U);
    s.game.Drive(TrackScene::kSpot);  // through the volume for real
    ASSERT_TRUE(s.mover->moverampbool);
    EXPECT_TRUE(s.ramps[0]->activeSelf());
    EXPECT_EQ(s.mover->endpos, Vec3(0, 8, 50));
    EXPECT_EQ(s.mover->Startpos, Vec3(0, 0, 50));

    // Down from the displaced spot, never past the resting place, and resting for the last steps.
    float last = s.at(0).y;
    while (s.mover->moverampbool) {
        s.game.Step();
        EXPECT_LE(s.at(0).y, last);
        EXPECT_GE(s.at(0).y, 0.0f);
        last = s.at(0).y;
    }
    EXPECT_EQ(s.at(0), Vec3(0, 0, 50));
    EXPECT_EQ(s.mover->transform().position(), Vec3(0, 0, 50));
    EXPECT_EQ(s.mover->ramptomove, 1);
    EXPECT_EQ(s.mover->speed, 0);
    EXPECT_EQ(s.mover->Startpos, Vec3());
    EXPECT_EQ(s.mover->endpos, Vec3());
    EXPECT_FALSE(s.ramps[1]->activeSelf());

    // The volume now waits on the placed ramp: driving there shows the next one.
    s.game.Drive({0, 0.6f, -20});  // off the old spot first, as a vehicle drives on
    EXPECT_FALSE(s.ramps[1]->activeSelf());
    s.game.Drive({0, 0.6f, 50});
    EXPECT_TRUE(s.ramps[1]->activeSelf());
    EXPECT_EQ(s.mover->endpos, Vec3(0, 8, 70));
}

// A step of the factor falls due every 0.01 s of game time: the glide lasts k steps (the first
// k with k x speed > 1.2) at any frame rate, a frame longer than a step taking every step it
// covers, and it always ends with the ramp at rest, whatever the last step's factor.
TEST(RampMover, GlideLastsItsStepsInGameTimeAtAnyFrameRateAndEndsAtRest) {
    struct Case {
        float speed;
        int steps;
    };
    const Vec3 rest{0, 0, 50};
    for (float dt : {1.0f / 10, 1.0f / 60, 1.0f / 240}) {
        for (const Case& c :
             {Case{0.05f, 25}, Case{0.08f, 16}, Case{0.45f, 3}, Case{0.7f, 2}, Case{2, 1}}) {
            SCOPED_TRACE(::testing::Message() << "dt " << dt << " speed " << c.speed);
            MoverScene s(RampDirectives::R, c.speed);
            s.Enter();
            EXPECT_EQ(s.at(0), Vec3(8, 0, 50));  // the first step is at factor 0
            const double shown = s.game.engine().time().timePrecise();
            float last = s.at(0).x;
            while (s.mover->moverampbool && s.game.engine().time().timePrecise() < shown + 5) {
                s.game.f.Step(1, dt);
                EXPECT_LE(s.at(0).x, last);  // home, never past it
                EXPECT_GE(s.at(0).x, 0.0f);
                last = s.at(0).x;
            }
            const double glide = s.game.engine().time().timePrecise() - shown;
            EXPECT_GE(glide, 0.01 * c.steps - 1e-4);
            EXPECT_LE(glide, 0.01 * c.steps + std::max(dt, 0.0125f) + 1e-4);
            EXPECT_EQ(s.at(0), rest);
            EXPECT_EQ(s.mover->ramptomove, 1);
        }
    }
}

TEST(RampMover, TheSoundStartsNineTenthsOfASecondAfterTheRampIsShown) {
    MoverScene s(RampDirectives::L, 0.5f);  // the glide is over long before
    s.Enter();
    s.game.StepSeconds(0.88f);
    EXPECT_FALSE(s.mover->moverampbool);
    EXPECT_FALSE(s.sounding());
    s.game.StepSeconds(0.03f);
    EXPECT_TRUE(s.sounding());
}

TEST(RampMover, TheGlideAndTheSoundWaitInGameTime) {
    MoverScene s(RampDirectives::F);
    s.Enter();
    s.game.Step(3);
    const Vec3 held = s.at(0);
    s.game.engine().time().SetTimeScale(0);
    s.game.StepSeconds(2);
    EXPECT_EQ(s.at(0), held);
    EXPECT_FALSE(s.sounding());
    s.game.engine().time().SetTimeScale(1);
    EXPECT_GT(s.StepUntilPlaced(), 0);  // the glide's 0.25 s went on after the pause
    s.game.StepSeconds(0.6f);
    EXPECT_FALSE(s.sounding());
    s.game.StepSeconds(0.1f);
    EXPECT_TRUE(s.sounding());
}

TEST(RampMover, EachRampDrawsItsOwnPick) {
    MoverScene s(RampDirectives::RR);
    s.picks = {0, 3, 5};
    const Vec3 shown[] = {{-8, 0, 50}, {0, 0, 78}, {0, 8, 90}};  // left, forward, up
    for (int i = 0; i < 3; ++i) {
        s.Enter();
        EXPECT_EQ(s.at(i), shown[i]);
        s.StepUntilPlaced();
    }
    EXPECT_EQ(s.asked, (std::vector<int>{6, 6, 6}));
}

// Without a source of its own the mover draws from the engine's generator, so a run seeded
// alike shows every ramp where it showed it before.
TEST(RampMover, WithoutASourceTheEnginesSeedDecidesThePicks) {
    auto shown = [](std::uint32_t seed) {
        MoverScene s(RampDirectives::RR, 0.5f);
        s.mover->randomSource = nullptr;
        platform::GameRandom::Of(s.game.engine()).Seed(seed);
        std::vector<Vec3> at;
        for (int i = 0; i < 3; ++i) {
            s.Enter();
            at.push_back(s.at(i));
            s.StepUntilPlaced();
        }
        return at;
    };
    EXPECT_EQ(shown(5), shown(5));
    std::set<float> first_x;
    for (std::uint32_t seed = 1; seed <= 12; ++seed)
        first_x.insert(shown(seed).front().x);
    EXPECT_GT(first_x.size(), 1u);  // left, right or neither: it does draw
}

TEST(RampMover, LurUpAlwaysRisesTwentyWhateverTheDistance) {
    MoverScene s(RampDirectives::LUR);
    s.picks = {2};
    s.Enter();
    EXPECT_EQ(s.at(0), Vec3(0, 20, 50));
    s.StepUntilPlaced();
    EXPECT_EQ(s.at(0), Vec3(0, 0, 50));
}

TEST(RampMover, EntriesWhileARampGlidesAreIgnored) {
    MoverScene s(RampDirectives::U);
    s.Enter();
    s.game.Step(5);
    s.Enter();
    s.Enter();
    s.StepUntilPlaced();
    EXPECT_EQ(s.mover->ramptomove, 1);
    EXPECT_FALSE(s.ramps[1]->activeSelf());
    EXPECT_EQ(s.at(0), Vec3(0, 0, 50));
}

TEST(RampMover, AfterTheLastRampOrWithoutRampsNothingHappens) {
    MoverScene s(RampDirectives::U, 0.5f, 2);
    for (int i = 0; i < 2; ++i) {
        s.Enter();
        s.StepUntilPlaced();
    }
    ASSERT_EQ(s.mover->ramptomove, 2);
    const Vec3 volume = s.mover->transform().position();
    s.Enter();
    EXPECT_FALSE(s.mover->moverampbool);
    EXPECT_EQ(s.mover->ramptomove, 2);
    EXPECT_EQ(s.mover->transform().position(), volume);
    EXPECT_EQ(s.at(1), Vec3(0, 0, 70));

    MoverScene none(RampDirectives::U, 0.5f, 0);
    none.Enter();
    EXPECT_FALSE(none.mover->moverampbool);
}

TEST(RampMover, AnUnknownRuleLeavesTheMoverInertAfterTheFirstEntry) {
    for (int value : {0, 15}) {
        SCOPED_TRACE(value);
        MoverScene s(static_cast<RampDirectives>(value));
        s.Enter();
        EXPECT_TRUE(s.mover->moverampbool);
        s.game.StepSeconds(2);
        s.Enter();
        EXPECT_FALSE(s.ramps[0]->activeSelf());
        EXPECT_EQ(s.at(0), Vec3(0, 0, 50));
        EXPECT_EQ(s.mover->ramptomove, 0);
        EXPECT_FALSE(s.sounding());
        EXPECT_TRUE(s.asked.empty());
    }
}

TEST(RampMover, OtherBodiesAreIgnored) {
    MoverScene s(RampDirectives::U);
    s.game.Put(s.game.Stranger({0, 3, -30}), TrackScene::kSpot);
    EXPECT_FALSE(s.mover->moverampbool);
    EXPECT_FALSE(s.ramps[0]->activeSelf());
}

}  // namespace
}  // namespace stunt::testing
