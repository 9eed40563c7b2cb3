/*
 * Checks the event names that panels and buttons send, and how data collection is started. A name
 * joins the scene, the panel and, for a button, the button with underscores; spaces are dropped on
 * sending and a suffix tells opening, closing or pressing. Panels report when shown and hidden,
 * while buttons report from a click listener and take the panel part from their parent. Events
 * pile up in the analytics double until a test takes them.
 */
#include "analytics/ga_events.h"

#include <gtest/gtest.h>

#include "analytics/analytics_initialization.h"
#include "platform/media/widgets.h"
#include "support/engine_fixture.h"

namespace stunt::game {
namespace {

using platform::Button;
using platform::GameObject;
using testing::EngineFixture;

class GAEventsTest : public ::testing::Test {
  protected:
    // The scene name is the first part of an event, so a scene is loaded before the tests create
    // objects.
    void SetUp() override {
        f.engine().SetBuildList({{"MainMenu", nullptr}});
        f.engine().LoadSceneImmediately(0);
    }
    GameObject& Panel(const std::string& name, GameObject* parent = nullptr) {
        GameObject& o = f.Create(name, parent);
        o.AddComponent<GAEvents>();
        return o;
    }
    GameObject& ButtonObject(const std::string& name, GameObject* parent = nullptr) {
        GameObject& o = f.Create(name, parent);
        // Goes on before GAEvents, which adds its click listener to the button on being enabled.
        o.AddComponent<Button>();
        o.AddComponent<GAEvents>();
        return o;
    }
    // Takes the events out, so each check sees only what was sent since the one before.
    std::vector<std::string> Events() { return f.analytics().TakeEvents(); }
    EngineFixture f;
};

TEST_F(GAEventsTest, WorkedExamples) {
    GameObject& settings = Panel("Settings Panel");
    EXPECT_EQ(Events(), (std::vector<std::string>{"MainMenu_SettingsPanel_Opn"}));
    // The stored string keeps its space and ends in an underscore. Sending "MainMenu_Settings
    // Panel_" drops the space and adds the suffix, giving "MainMenu_SettingsPanel_Opn".
    EXPECT_EQ(settings.GetComponent<GAEvents>()->EventString, "MainMenu_Settings Panel_");

    GameObject& play = ButtonObject("Play Btn", &settings);
    play.GetComponent<Button>()->Press();
    EXPECT_EQ(Events(), (std::vector<std::string>{"MainMenu_SettingsPanel_PlayBtn_BT"}));
    EXPECT_TRUE(f.engine().log().Contains("MainMenu_SettingsPanel_PlayBtn_"));

    settings.SetActive(false);
    EXPECT_EQ(Events(), (std::vector<std::string>{"MainMenu_SettingsPanel_cls"}));

    // Both names contain "Canvas", and both are sent as MS in place of the name.
    Panel("Main Canvas");
    Panel("MenuCanvas2");
    EXPECT_EQ(Events(), (std::vector<std::string>{"MainMenu_MS_Opn", "MainMenu_MS_Opn"}));

    // A button with no parent to take a panel name from is reported under MS as well.
    ButtonObject("Back").GetComponent<Button>()->Press();
    EXPECT_EQ(Events(), (std::vector<std::string>{"MainMenu_MS_Back_BT"}));
}

TEST_F(GAEventsTest, ButtonUnderAPanelThatHasNotComposedYetReportsAnEmptyPanel) {
    GameObject& panel = f.Create("Hidden Panel");
    panel.SetActive(false);
    panel.AddComponent<GAEvents>();
    GameObject& back = f.Create("Back");
    back.transform().SetParent(&panel.transform());
    back.transform().SetParent(nullptr);
    // The panel never opened, so its TempPanelname is still empty.
    GameObject& holder = f.Create("Holder");
    // Kept inactive so that its GAEvents is not enabled and composes no panel name.
    holder.SetActive(false);
    GameObject& button = ButtonObject("Back", &holder);
    holder.AddComponent<GAEvents>();
    holder.GetComponent<GAEvents>()->TempPanelname = "";
    EXPECT_EQ(GAEvents::getParent(button.transform()), &holder);
    // Composing twice shows that the string is built anew each time and not added to. The empty
    // panel part leaves two underscores side by side.
    button.GetComponent<GAEvents>()->GetEventString();
    EXPECT_EQ(button.GetComponent<GAEvents>()->GetEventString(), "MainMenu__Back_");
}

TEST_F(GAEventsTest, CustomNamesAndThePanelNameAButtonInherits) {
    GameObject& panel = f.Create("Shop");
    panel.AddComponent<GAEvents>([](GAEvents& g) {
        g.customPanel = true;
        g.customPanelName = "Store";
        g.customSceen = true;
        g.CustomSceenName = "Menu 2";
    });
    GameObject& buy = f.Create("Buy", &panel);
    buy.AddComponent<Button>();
    buy.AddComponent<GAEvents>([](GAEvents& g) {
        g.customButton = true;
        g.customButtonName = "Buy Now";
    });
    // Discards the panel's opening event, so that only the press is left to compare.
    Events();
    buy.GetComponent<Button>()->Press();
    // The button inherits the panel's custom name but not its custom screen name, so the event
    // still starts with MainMenu.
    EXPECT_EQ(Events(), (std::vector<std::string>{"MainMenu_Store_BuyNow_BT"}));
}

TEST_F(GAEventsTest, EachEnablingAddsAClickListenerAndHidingAButtonSendsNothing) {
    GameObject& button = ButtonObject("Go");
    for (int i = 0; i < 2; ++i) {
        button.SetActive(false);
        button.SetActive(true);
    }
    EXPECT_TRUE(Events().empty());
    button.GetComponent<Button>()->Press();
    // Listeners add up: one from creation and one from each of the two showings give 3 events for
    // a single press.
    EXPECT_EQ(Events().size(), 3u);
}

TEST(AnalyticsInitialization, EnablesCollectionWhenAvailableOrLogsTheStatus) {
    for (auto status :
         {platform::DependencyStatus::Available, platform::DependencyStatus::UnavailableMissing}) {
        EngineFixture f;
        // Set before the component exists, because it asks for the status by itself once created.
        f.analytics().SetDependencyStatus(status);
        auto& init = f.Create("A").AddComponent<AnalyticsInitialization>();
        f.Step();
        EXPECT_EQ(init.dependencyStatus, platform::DependencyStatus::UnavailableOther)
            << "the answer comes on a later frame";
        f.Step(2);
        EXPECT_EQ(init.dependencyStatus, status);
        // The checks below compare with this value, so one status proves that the success lines
        // are logged without the error, and the other proves the reverse.
        bool available = status == platform::DependencyStatus::Available;
        EXPECT_EQ(f.analytics().CollectionEnabled(), available);
        EXPECT_EQ(f.engine().log().Contains("Enabling data collection."), available);
        EXPECT_EQ(f.engine().log().Contains("Set user properties."), available);
        EXPECT_EQ(f.engine().log().Contains(
                      "Could not resolve all analytics dependencies: UnavailableMissing"),
                  !available);
    }
}

}  // namespace
}  // namespace stunt::game
