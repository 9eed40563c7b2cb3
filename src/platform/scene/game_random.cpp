/*
 * Draws bounded integers from one generator kept in the engine, which is created with a system
 * seed when none is installed yet.
 */
#include "platform/scene/game_random.h"

#include <memory>

#include "platform/scene/engine.h"

namespace stunt::platform {

GameRandom& GameRandom::Of(Engine& engine) {
    if (GameRandom* random = engine.Get<GameRandom>()) return *random;
    return engine.Set<GameRandom>(std::make_unique<GameRandom>(std::random_device{}()));
}

int GameRandom::Range(int count) {
    if (count < 1) return 0;
    return std::uniform_int_distribution<int>(0, count - 1)(generator_);
}

}  // namespace stunt::platform
