#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "backends/local_file_system.h"
#include "content/build_list.h"
#include "core/data_storage.h"
#include "desktop/ad_overlay.h"
#include "desktop/control_schemes.h"
#include "levelrun/main_script.h"
#include "menus/scene_order.h"
#include "platform/media/widgets.h"
#include "platform/scene/engine.h"
#include "platform/vehicle/autopilot.h"
#include "support/ads_double.h"
#include "support/engine_fixture.h"
#include "support/program_run.h"

namespace stunt::desktop {
namespace {

using game::DataStorage;
using platform::Rect;

struct Box {
    std::string name;
    Rect rect;
};

bool Overlap(const Rect& a, const Rect& b) {
    return std::abs(a.x - b.x) * 2 < a.width + b.width &&
           std::abs(a.y - b.y) * 2 < a.height + b.height;
}

Rect Union(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x - a.width / 2, b.x - b.width / 2);
    const float x1 = std::max(a.x + a.width / 2, b.x + b.width / 2);
    const float y0 = std::min(a.y - a.height / 2, b.y - b.height / 2);
    const float y1 = std::max(a.y + a.height / 2, b.y + b.height / 2);
    return {(x0 + x1) / 2, (y0 + y1) / 2, x1 - x0, y1 - y0};
}

// What the HUD shows now: one box per shown child of the HUD and of the parking bar (a
// button with its label, the dial with its needle and number), round all of its widgets.
std::vector<Box> HudBoxes(platform::Engine& engine) {
    std::vector<Box> boxes;
    for (const char* panel : {"GamePlayScreen", "ParkingUI"}) {
        platform::GameObject* root = engine.Find(panel, true);
        if (!root) continue;
        for (platform::Transform* child : root->transform().children()) {
            platform::GameObject& group = child->gameObject();
            std::vector<platform::Widget*> widgets =
                group.GetComponentsInChildren<platform::Widget>();
            if (widgets.empty()) continue;
            Rect all = widgets.front()->rect;
            for (const platform::Widget* w : widgets)
                all = Union(all, w->rect);
            boxes.push_back({group.name(), all});
        }
    }
    return boxes;
}

// The driving controls of one scheme and both places of a banner.
std::vector<Box> FixedBoxes(platform::MobileInputScheme scheme) {
    std::vector<Box> boxes{
        {"banner at the top", AdOverlay::BannerRect(backends::BannerPosition::Top)},
        {"banner at the bottom", AdOverlay::BannerRect(backends::BannerPosition::Bottom)}};
    for (OnScreenControl c :
         {OnScreenControl::Gas, OnScreenControl::Brake, OnScreenControl::Left,
          OnScreenControl::Right, OnScreenControl::Handbrake, OnScreenControl::Wheel}) {
        if (OnScreenLayout::Shows(scheme, c))
            boxes.push_back(
                {"control " + std::to_string(static_cast<int>(c)), OnScreenLayout::RectOf(c)});
    }
    return boxes;
}

void ExpectApart(const std::vector<Box>& hud, const std::vector<Box>& fixed) {
    for (std::size_t i = 0; i < hud.size(); ++i) {
        for (std::size_t j = i + 1; j < hud.size(); ++j)
            EXPECT_FALSE(Overlap(hud[i].rect, hud[j].rect)) << hud[i].name << " / " << hud[j].name;
        for (const Box& f : fixed)
            EXPECT_FALSE(Overlap(hud[i].rect, f.rect)) << hud[i].name << " / " << f.name;
    }
    // A banner is never over a driving control.
    for (const Box& a : fixed) {
        for (const Box& b : fixed) {
            if (a.name.starts_with("banner") && !b.name.starts_with("banner")) {
                EXPECT_FALSE(Overlap(a.rect, b.rect)) << a.name << " / " << b.name;
            }
        }
    }
}

// Over a whole run of a stunt level (a jump, its hints) and of a parking level, every half
// second: no HUD widget overlaps another, a driving control of any scheme or a banner, and no
// banner covers a control. Each level is driven twice, the second time against the ghost of the
// first, so the gap to it shows after each checkpoint.
TEST(HudLayout, NothingOverlapsOverEverySchemeAndBannerPlace) {
    for (int level : {10, 0}) {
        SCOPED_TRACE(level);
        testing::EngineFixture f;
        testing::ScratchDir data("hud_layout");
        DataStorage::current_level = level;
        DataStorage::Current_Env(0);
        DataStorage::current_vehicle = 0;
        DataStorage::CurrentMode(level < 10 ? 1 : 0);
        f.engine().Set<platform::Ads>(std::make_unique<testing::AdsDouble>());
        f.engine().Set<platform::FileSystem>(
            std::make_unique<backends::LocalFileSystem>(data.path(), f.engine().log()));
        f.engine().SetBuildList(content::GameBuildList());
        int gaps_seen = 0;
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run == 0 ? "alone" : "against its ghost");
            f.engine().LoadSceneImmediately(game::SceneOrder::kGamePlay);
            platform::GameObject* hud = f.engine().Find("GamePlayScreen", true);
            ASSERT_NE(hud, nullptr);
            for (int i = 0; i < 600 && !hud->activeSelf(); ++i)
                f.Step();
            ASSERT_TRUE(hud->activeSelf());
            game::MainScript::Instance()->Player->GetComponent<platform::Autopilot>()->Drive();
            int looks = 0;
            for (int half = 0; half < 240 && !DataStorage::level_complete;
                 ++half, f.StepSeconds(0.5f)) {
                if (!hud->activeInHierarchy()) continue;
                ++looks;
                const std::vector<Box> boxes = HudBoxes(f.engine());
                gaps_seen += static_cast<int>(std::count_if(
                    boxes.begin(), boxes.end(), [](const Box& b) { return b.name == "GhostGap"; }));
                for (auto scheme : {platform::MobileInputScheme::TouchScreen,
                                    platform::MobileInputScheme::SteeringWheel,
                                    platform::MobileInputScheme::Gyro})
                    ExpectApart(boxes, FixedBoxes(scheme));
            }
            EXPECT_TRUE(DataStorage::level_complete) << "the autopilot drives the level to its end";
            EXPECT_GT(looks, 20);
        }
        EXPECT_GT(gaps_seen, 0) << "the checkpoints show the gap to the ghost";
    }
}

}  // namespace
}  // namespace stunt::desktop
