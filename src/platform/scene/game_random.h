#pragma once

#include <cstdint>
#include <random>

namespace stunt::platform {

class Engine;

// The game's own random draws (which way a moving ramp appears, ...), one generator per engine:
// seeded from the system on first use, so play varies, or by the app from its seed, so that a
// headless run and its replay draw the same numbers.
class GameRandom {
  public:
    explicit GameRandom(std::uint32_t seed) : generator_(seed) {}

    // The engine's generator, installed on first use.
    static GameRandom& Of(Engine& engine);

    void Seed(std::uint32_t seed) { generator_.seed(seed); }
    // An integer from 0 up to, not including, count; 0 when count is below 1.
    int Range(int count);

  private:
    std::mt19937 generator_;
};

}  // namespace stunt::platform
