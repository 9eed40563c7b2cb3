#pragma once

#include <string_view>
#include <vector>

#include "core/milestone_report.h"
#include "menus/specification.h"
#include "platform/media/widgets.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/scene/static_registry.h"

namespace stunt::game {

// The vehicle-selection screen: steps through the vehicles with the camera on each one's
// viewpoint, shows ownership, price and stats, buys and upgrades with cash, confirms the choice,
// and reports the all-vehicles milestone once every vehicle is owned.
class BusSelection : public platform::Component {
  public:
    using Object = platform::Ref<platform::GameObject>;

    static constexpr int kAllVehicles = 10;   // vehicle numbers the milestone counts
    static constexpr int kRewardCash = 1000;  // paid by the screen's rewarded video
    static constexpr int kUpgradeBonus = 10;  // stat bonus of an upgraded vehicle
    static constexpr float kBarSpeed = 5.0f;  // fraction of the distance per second
    static constexpr float kNativeRehideSeconds = 5.0f;

    int bus_select = 0;              // the vehicle shown
    std::vector<Object> vehicalPos;  // camera viewpoint per vehicle; its length is the count
    std::vector<int> Price;          // cash price per vehicle
    Object next_btn;                 // confirm control, with a Button and an Image
    Object camera;                   // the screen's camera
    Object BuyButton;
    Object BuyB;  // the buy button proper, with a Button and an Animator
    platform::Ref<platform::Text> TrainPrice;  // its parent object is the price display
    platform::Ref<platform::Text> Totalcash;
    Object UpgradeButton;
    std::vector<specification> TrainSpec;
    platform::Ref<platform::Slider> speed;
    platform::Ref<platform::Slider> Power;
    platform::Ref<platform::Slider> chargeCap;
    Object UpgradePanal;
    Object upgradebox;
    Object cashbox;
    Object freecash1;
    Object freecash2;
    platform::Ref<platform::Text> UpgradeText;
    Object LockImg;
    int up = 0;  // stat bonus of the shown vehicle

    void OnCreate() override;
    void Start() override;
    void Update() override;

    void BusChange(int index);
    void BusSelect(int bus_number);
    void BusChangeSetting();
    void ControlsHandling(std::string_view name);
    void Buy();
    void Upgrade();
    void UpgradePanalButton(bool a);
    void AddRewardCash();
    void deactivatenative();

  private:
    void StartUp();
    void ShowCash();
    void MoveCamera();
    // Scene lists are read through these so that a list shorter than the vehicle count reads as
    // an unaffordable vehicle with no stats instead of past its end.
    int PriceOf(int vehicle) const;
    specification SpecOf(int vehicle) const;

    static void ReportAllVehicles();
    static void OnAllVehiclesAnswered(bool success);

    // One report in flight: the screen rebuilds on every change, and each rebuild qualifies.
    static MilestoneReport all_vehicles_milestone_;

    // Its statics, in the process-wide list: a fresh run puts them back.
    static const platform::StaticRegistry::Join statics_;
};

}  // namespace stunt::game
