// Buying a vehicle in the vehicle selection with the cash of a fresh profile, and driving it.
#include <gtest/gtest.h>

#include "e2e/player_script.h"

namespace stunt::testing {
namespace {

// The purchase is checked in the saved values as well as on the buttons, and then carried into a
// level to show that the bought vehicle is the one on the track.
TEST(VehiclePurchase, CashEarnedInTheSelectionBuysTheNextVehicleWhichIsDriven) {
    PlayerScript script;
    FreshStartToMainMenu(script);
    MainMenuToVehicleSelection(script);
    script.Do("tap Canvas/VehiclePanel/BusChange 0")
        .Ask("price", "get TrainPrice")
        .Ask("short", "get BuyB")
        .Ask("refused", "tap BuyB")
        .Ask("not owned", "pref get Bus 1")
        .Note("the free-cash video pays 1000 once it has loaded")
        .Do("seconds 3")
        .Do("tap Canvas/VehiclePanel/freecash1")
        .Do("ads finish")
        .Ask("earned", "pref get Cash")
        .Ask("affordable", "get BuyB")
        .Do("events")
        .Do("tap BuyB")
        .Ask("owned", "pref get Bus 1")
        .Ask("spent", "pref get Cash")
        .Ask("balance", "get Totalcash")
        .Ask("confirm", "get next_btn")
        .Ask("lock", "get LockImg")
        .Ask("bought events", "events");
    VehicleSelectionToLevelRun(script, 0);
    script.Ask("driven", "static DataStorage.current_vehicle")
        .Ask("kept", "pref get CurrentVehicle")
        .Ask("bought vehicle", "get Vehicle 1")
        .Ask("first vehicle", "get Vehicle 0")
        .Ask("drive", "drive 1 0 0 0");

    PlayerRun run(script, "e2e_vehicle_purchase");
    ASSERT_TRUE(run.faults().empty()) << ::testing::PrintToString(run.faults());
    EXPECT_EQ(run["price"]["text"], "1500$");
    EXPECT_EQ(run["short"]["interactable"], false);  // 500 cash
    // The tap on the disabled button is asked under a label because its refusal is the expected
    // answer. The check of the faults above passes with it, so such a refusal is not a fault.
    EXPECT_EQ(run["refused"]["ok"], false);
    // Before the purchase the key is absent altogether rather than 0; buying writes it as 1.
    EXPECT_FALSE(run["not owned"]["exists"].get<bool>());

    // The 500 at hand and the 1000 from the video make exactly the price of 1500. The button must
    // therefore accept cash equal to the price, and the purchase leaves 0.
    EXPECT_EQ(run["earned"]["int"], 1500);
    EXPECT_EQ(run["affordable"]["interactable"], true);
    EXPECT_EQ(run["owned"]["int"], 1);
    EXPECT_EQ(run["spent"]["int"], 0);
    EXPECT_EQ(run["balance"]["text"], "0$");
    EXPECT_EQ(run["confirm"]["activeInHierarchy"], true);
    EXPECT_EQ(run["confirm"]["interactable"], true);
    EXPECT_EQ(run["lock"]["activeInHierarchy"], false);
    EXPECT_TRUE(HoldsInOrder(run["bought events"]["events"], {"VS_MS_Buy_Btn_VID_1"}))
        << run["bought events"];

    // The choice has to be both in the running game and in the saved values.
    EXPECT_EQ(run["driven"]["value"], 1);
    EXPECT_EQ(run["kept"]["int"], 1);
    // Both vehicles can be found in the level, so the active state tells which one was chosen.
    EXPECT_EQ(run["bought vehicle"]["activeInHierarchy"], true);
    EXPECT_EQ(run["first vehicle"]["activeInHierarchy"], false);
    EXPECT_EQ(run["drive"]["path"], "Vehicle 1");
}

}  // namespace
}  // namespace stunt::testing
