#pragma once

namespace stunt::game {

// One vehicle's figures on the vehicle-selection screen, set in the scene. The three stats are in
// hundredths of a full bar.
struct specification {
    int speed = 0;
    int Power = 0;
    int ChargeCapacity = 0;
    int UpgradePrice = 0;  // cash
};

}  // namespace stunt::game
