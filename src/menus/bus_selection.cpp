/*
 * Keeps the vehicle screen in step with the saved cash, ownership and upgrades. Browsing changes
 * bus_select and calls BusChangeSetting, which first wraps it into the viewpoint list and then
 * redraws the controls from storage. Buying, upgrading and the cash reward write storage first and
 * then rerun StartUp, so the redraw sees the new state. Update separately eases the stat bars and
 * holds the camera on the shown vehicle. The choice itself is saved only when "Next" is handled.
 */
#include "menus/bus_selection.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "analytics/analytics_event.h"
#include "core/data_storage.h"
#include "core/saturating_add.h"
#include "core/social_identifiers.h"
#include "menus/menu_widgets.h"
#include "platform/media/animator.h"
#include "platform/scene/engine.h"

namespace stunt::game {
namespace {

constexpr std::string_view kAllVehiclesAchievement = "achievement10";
constexpr platform::Color kOwnedTint{1.0f, 1.0f, 1.0f, 1.0f};
constexpr platform::Color kLockedTint{90.0f / 255.0f, 90.0f / 255.0f, 90.0f / 255.0f, 1.0f};

// Moves the bar the share t of the way to its target, with 100 stat points as a value of 1. Stat
// 70 with bonus 10 aims at 0.8; a bar at 0.5 with t = 0.1 moves to 0.53.
void SetSliderTowards(const platform::Ref<platform::Slider>& bar, int stat, int bonus, float t) {
    if (!bar) return;
    float target = static_cast<float>(SaturatingAdd(stat, bonus)) / 100.0f;
    float from = bar->value();
    bar->SetValue(from + (target - from) * t);
}

std::string WithDollar(int amount) {
    return std::to_string(amount) + "$";
}

}  // namespace

MilestoneReport BusSelection::all_vehicles_milestone_;

const platform::StaticRegistry::Join BusSelection::statics_{
    {"BusSelection.all_vehicles_milestone_", all_vehicles_milestone_},
};

void BusSelection::OnCreate() {
    bus_select = DataStorage::CurrentVehicle();
}

void BusSelection::Start() {
    StartUp();
}

// Runs on entry and again after each purchase or reward. The two grants come before
// BusChangeSetting because it reads ownership, and repeating them changes nothing.
void BusSelection::StartUp() {
    ShowCash();
    DataStorage::VehicleStatus(0, 1);
    DataStorage::VehicleStatus(2, 1);  // the special vehicle comes with the game
    SetShown(UpgradePanal, false);
    BusChangeSetting();
    HideMenuNativeAds(engine());
    // A second pass hides ads that have appeared since the call above.
    Invoke(&BusSelection::deactivatenative, kNativeRehideSeconds);
}

void BusSelection::ShowCash() {
    if (Totalcash) Totalcash->text = WithDollar(DataStorage::Cash());
}

void BusSelection::deactivatenative() {
    HideMenuNativeAds(engine());
}

// A vehicle without a listed price gets the largest int, which keeps the buy button disabled for
// ordinary cash amounts.
int BusSelection::PriceOf(int vehicle) const {
    if (vehicle < 0 || static_cast<std::size_t>(vehicle) >= Price.size())
        return std::numeric_limits<int>::max();
    return Price[static_cast<std::size_t>(vehicle)];
}

specification BusSelection::SpecOf(int vehicle) const {
    if (vehicle < 0 || static_cast<std::size_t>(vehicle) >= TrainSpec.size()) return {};
    return TrainSpec[static_cast<std::size_t>(vehicle)];
}

void BusSelection::Update() {
    up = DataStorage::UpgradeStatus(bus_select) != 0 ? kUpgradeBonus : 0;
    // Exponential: the bars close the same share of the gap each second at any frame rate.
    float t = 1.0f - std::exp(-engine().time().deltaTime() * kBarSpeed);
    specification stats = SpecOf(bus_select);
    SetSliderTowards(speed, stats.speed, up, t);
    SetSliderTowards(Power, stats.Power, up, t);
    SetSliderTowards(chargeCap, stats.ChargeCapacity, up, t);
    MoveCamera();
}

// Update calls this every frame, even when the viewpoint list is empty and bus_select was never
// wrapped, so the index is checked here too.
void BusSelection::MoveCamera() {
    if (bus_select < 0 || static_cast<std::size_t>(bus_select) >= vehicalPos.size()) return;
    const Object& view = vehicalPos[static_cast<std::size_t>(bus_select)];
    if (camera && view) {
        camera->transform().SetPositionAndRotation(view->transform().position(),
                                                   view->transform().rotation());
    }
}

// Index 1 steps back and 0 steps forward; another value only redraws the current vehicle.
void BusSelection::BusChange(int index) {
    // Both directions stay inside int: the wrap below brings the value back into the list.
    if (index == 1 && bus_select > std::numeric_limits<int>::min()) --bus_select;
    if (index == 0 && bus_select < std::numeric_limits<int>::max()) ++bus_select;
    BusChangeSetting();
}

void BusSelection::BusSelect(int bus_number) {
    bus_select = bus_number;
    BusChangeSetting();
}

void BusSelection::BusChangeSetting() {
    if (vehicalPos.empty()) {
        engine().log().Info("Vehicle selection has no vehicles to show");
        return;
    }
    int last = static_cast<int>(vehicalPos.size()) - 1;
    // Wraps at both ends: with five vehicles, 5 becomes 0 and -1 becomes 4. A saved number beyond
    // the list also lands on 0. This must come before the price and ownership lookups below.
    if (bus_select > last) bus_select = 0;
    if (bus_select < 0) bus_select = last;

    int price = PriceOf(bus_select);
    bool affordable = DataStorage::Cash() >= price;
    if (BuyB) {
        if (auto* button = BuyB->GetComponent<platform::Button>())
            button->interactable = affordable;
        if (auto* animator = BuyB->GetComponent<platform::Animator>())
            animator->SetEnabled(affordable);
    }
    MoveCamera();
    if (TrainPrice) TrainPrice->text = WithDollar(price);

    bool owned = DataStorage::VehicleStatus(bus_select) == 1;
    if (next_btn) {
        if (auto* image = next_btn->GetComponent<platform::Image>())
            image->color = owned ? kOwnedTint : kLockedTint;
        if (auto* button = next_btn->GetComponent<platform::Button>()) button->interactable = owned;
    }
    SetShown(next_btn, owned);
    SetShown(BuyButton, !owned);
    SetShown(LockImg, !owned);
    // An upgrade is offered once per vehicle: it must be owned and its stored upgrade status still
    // 0.
    SetShown(UpgradeButton, owned && DataStorage::UpgradeStatus(bus_select) == 0);
    if (!owned && TrainPrice && TrainPrice->transform().parent())
        TrainPrice->transform().parent()->gameObject().SetActive(true);

    ReportAllVehicles();
}

// Does nothing until vehicles 0 to 9 all have status 1. The saved preference then prevents another
// report after a successful one.
void BusSelection::ReportAllVehicles() {
    for (int vehicle = 0; vehicle < kAllVehicles; ++vehicle) {
        if (DataStorage::VehicleStatus(vehicle) != 1) return;
    }
    platform::Engine& engine = platform::Engine::Current();
    if (engine.preferences().GetInt(kAllVehiclesAchievement, 0) == 1) return;
    platform::Social* social = engine.social();
    if (!social) {
        engine.log().Info("No social service: the all-vehicles milestone is not reported");
        return;
    }
    // The answer goes to a static function, so handling it does not depend on this screen still
    // existing.
    all_vehicles_milestone_.TrySend(
        [social](MilestoneReport::Done done) {
            social->ReportProgress(SocialIdentifiers::AllVehiclesAchievement(), 100.0,
                                   std::move(done));
        },
        &BusSelection::OnAllVehiclesAnswered);
}

// A failure stores 0, so a later rebuild of the screen tries again; the score is reported only
// after a success.
void BusSelection::OnAllVehiclesAnswered(bool success) {
    platform::Engine::Current().preferences().SetInt(kAllVehiclesAchievement, success ? 1 : 0);
    if (success) DataStorage::ReportMilestoneScore();
}

void BusSelection::ControlsHandling(std::string_view name) {
    if (name == "Back") {
        LoadRelative(engine(), -1);
    } else if (name == "Next") {
        DataStorage::current_vehicle = bus_select;
        DataStorage::CurrentVehicle(bus_select);
        LogAnalyticsEvent(engine(), "VS_MS_Next_VID_" + std::to_string(bus_select));
        // The second mode has no level grid: it goes straight to the gameplay scene.
        LoadRelative(engine(), DataStorage::CurrentMode() == 0 ? 1 : 2);
    }
}

// Cash is checked again here, independently of the button's state. With 1000 cash and a price of
// 300, the vehicle is marked owned and 700 remains.
void BusSelection::Buy() {
    int price = PriceOf(bus_select);
    if (DataStorage::Cash() < price) return;
    DataStorage::VehicleStatus(bus_select, 1);
    // The price is widened before negation, because the lowest int has no positive counterpart in
    // int.
    DataStorage::Cash(SaturatingAdd(DataStorage::Cash(), -static_cast<std::int64_t>(price)));
    ShowCash();
    LogAnalyticsEvent(engine(), "VS_MS_Buy_Btn_VID_" + std::to_string(bus_select));
    StartUp();
}

void BusSelection::Upgrade() {
    int price = SpecOf(bus_select).UpgradePrice;
    // Too little cash keeps the panel open but swaps the question for the cash box.
    if (DataStorage::Cash() < price) {
        SetShown(upgradebox, false);
        SetShown(cashbox, true);
        return;
    }
    DataStorage::UpgradeStatus(bus_select, 1);
    DataStorage::Cash(SaturatingAdd(DataStorage::Cash(), -static_cast<std::int64_t>(price)));
    ShowCash();
    SetShown(UpgradePanal, false);
    StartUp();
}

void BusSelection::UpgradePanalButton(bool a) {
    if (a) {
        if (UpgradeText) {
            UpgradeText->text = "Do You want to Upgrade this Car for " +
                                WithDollar(SpecOf(bus_select).UpgradePrice);
        }
        // Reopening restores the question, in case an earlier attempt left the cash box showing.
        SetShown(upgradebox, true);
        SetShown(cashbox, false);
    }
    SetShown(freecash1, !a);
    SetShown(freecash2, a);
    SetShown(UpgradePanal, a);
}

// Rerunning StartUp refreshes the cash label and the buy button's affordability; it also closes
// the upgrade panel.
void BusSelection::AddRewardCash() {
    DataStorage::Cash(SaturatingAdd(DataStorage::Cash(), kRewardCash));
    StartUp();
}

}  // namespace stunt::game
