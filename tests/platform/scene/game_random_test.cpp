/*
 * Checks that each engine has its own generator, that a seed fixes the sequence it draws, and that
 * draws fill the requested range without leaving it.
 */
#include "platform/scene/game_random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/scene/engine.h"

namespace stunt {
namespace {

using platform::GameRandom;

std::vector<int> Draws(GameRandom& random, int count, int n = 40) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
        out.push_back(random.Range(count));
    return out;
}

// A headless run and its replay must draw alike: the seed alone decides the draws.
TEST(GameRandom, OneGeneratorPerEngineAndTheSeedDecidesItsDraws) {
    platform::Engine a, b;
    GameRandom& first = GameRandom::Of(a);
    EXPECT_EQ(&first, &GameRandom::Of(a));
    EXPECT_NE(&first, &GameRandom::Of(b));

    first.Seed(7);
    GameRandom::Of(b).Seed(7);
    const std::vector<int> drawn = Draws(first, 6);
    EXPECT_EQ(drawn, Draws(GameRandom::Of(b), 6));
    // Seeding again restarts the sequence, even after 40 draws.
    first.Seed(7);
    EXPECT_EQ(drawn, Draws(first, 6));
    first.Seed(8);
    EXPECT_NE(drawn, Draws(first, 6));
}

TEST(GameRandom, DrawsCoverTheirRangeAndNothingElse) {
    struct Case {
        int count;
        std::set<int> values;
    };
    // Counts of zero and below are legal and give 0.
    for (const Case& c : {Case{1, {0}}, Case{2, {0, 1}}, Case{3, {0, 1, 2}},
                          Case{6, {0, 1, 2, 3, 4, 5}}, Case{0, {0}}, Case{-4, {0}}}) {
        SCOPED_TRACE(c.count);
        GameRandom random(1);
        // With 600 draws, missing one of six values by chance is practically impossible, and the
        // fixed seed makes the outcome repeatable.
        const std::vector<int> drawn = Draws(random, c.count, 600);
        EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()), c.values);
    }
}

}  // namespace
}  // namespace stunt
