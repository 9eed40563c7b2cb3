#pragma once

namespace stunt::game {

// The publisher brands, each with its own privacy-policy page (a setting, see ConsentAddresses).
// The numbers are scene values; anything outside 0 to 6 has no page.
enum class StudioPrivacyPolicy {
    Halden = 0,
    Corvex = 1,
    Yarrow = 2,
    Plinth = 3,
    Norrel = 4,
    Ostra = 5,
    Quillon = 6,
};

}  // namespace stunt::game
