/*
 * Exercises the static settings and progress operations of DataStorage against an in-memory
 * preference store. Values written through the typed operations are compared with the raw stored
 * keys, and store objects are created, destroyed and duplicated to see what creation writes and
 * which object stays registered. The cash tests follow a chain: a write at or above 500000 sends
 * an achievement report, its accepted answer sends a score report, and an accepted score adds 1000
 * XP. Answers arrive through the engine's frames, so the number of steps between checks matters.
 */
#include "core/data_storage.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "core/social_identifiers.h"
#include "platform/services/memory_preference_store.h"
#include "support/engine_fixture.h"

namespace stunt::game {
namespace {

using testing::EngineFixture;
using testing::SocialReport;

class DataStorageTest : public ::testing::Test {
  protected:
    platform::PreferenceStore& prefs() { return f.engine().preferences(); }
    DataStorage& CreateStore(const std::string& name = "Store") {
        return f.Create(name).AddComponent<DataStorage>();
    }

    EngineFixture f;
};

TEST_F(DataStorageTest, FreshInstallHoldsOnlyTheVolumesAndTheFirstVehicle) {
    CreateStore();
    EXPECT_FLOAT_EQ(DataStorage::SoundVolume(), 0.5f);
    EXPECT_FLOAT_EQ(DataStorage::MusicVolume(), 0.5f);
    EXPECT_EQ(DataStorage::VehicleStatus(0), 1);

    // The cast is unchecked and relies on the fixture's store being the in-memory kind, whose
    // Values() lists what is stored. Creation and the three reads above must leave just these
    // keys.
    auto& store = static_cast<platform::MemoryPreferenceStore&>(prefs());
    std::vector<std::string> keys;
    for (const auto& [key, value] : store.Values())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"Bus 0", "Music", "Sound"}));

    // None of these has a key yet, as the list above proves, so each must fall back to 0.
    // VehicleStatus(2) stands against vehicle 0, which starts at 1.
    const std::vector<std::function<int()>> others = {
        [] { return DataStorage::CurrentMode(); },
        [] { return DataStorage::Current_Env(); },
        [] { return DataStorage::CurrentVehicle(); },
        [] { return DataStorage::Level(); },
        [] { return DataStorage::Level2(); },
        [] { return DataStorage::Stars(10); },
        [] { return DataStorage::Mode2Availability(); },
        [] { return DataStorage::Cash(); },
        [] { return DataStorage::XP(); },
        [] { return DataStorage::VehicleStatus(2); },
        [] { return DataStorage::UpgradeStatus(0); },
        [] { return DataStorage::Rating(); },
        [] { return DataStorage::DrivingSelection(); },
    };
    for (std::size_t i = 0; i < others.size(); ++i)
        EXPECT_EQ(others[i](), 0) << "getter " << i;
}

// Each typed operation must use the stored key of the game's save format, or old saves are lost.
TEST_F(DataStorageTest, OperationsWriteAndReadTheirOwnKeys) {
    struct Case {
        std::string key;
        std::function<void(int)> set;
        std::function<int()> get;
    };
    const std::vector<Case> cases = {
        {"CurrentMode", [](int v) { DataStorage::CurrentMode(v); },
         [] { return DataStorage::CurrentMode(); }},
        {"CurrentEnv", [](int v) { DataStorage::Current_Env(v); },
         [] { return DataStorage::Current_Env(); }},
        {"CurrentVehicle", [](int v) { DataStorage::CurrentVehicle(v); },
         [] { return DataStorage::CurrentVehicle(); }},
        {"Level", [](int v) { DataStorage::Level(v); }, [] { return DataStorage::Level(); }},
        {"Level2", [](int v) { DataStorage::Level2(v); }, [] { return DataStorage::Level2(); }},
        {"Mode2Availability", [](int v) { DataStorage::Mode2Availability(v); },
         [] { return DataStorage::Mode2Availability(); }},
        {"Cash", [](int v) { DataStorage::Cash(v); }, [] { return DataStorage::Cash(); }},
        {"XP", [](int v) { DataStorage::XP(v); }, [] { return DataStorage::XP(); }},
        {"Rate_Us", [](int v) { DataStorage::Rating(v); }, [] { return DataStorage::Rating(); }},
        {"DrivingInput", [](int v) { DataStorage::DrivingSelection(v); },
         [] { return DataStorage::DrivingSelection(); }},
        {"Bus 12", [](int v) { DataStorage::VehicleStatus(12, v); },
         [] { return DataStorage::VehicleStatus(12); }},
        {"upgrade 3", [](int v) { DataStorage::UpgradeStatus(3, v); },
         [] { return DataStorage::UpgradeStatus(3); }},
        {"Stars 15", [](int v) { DataStorage::Stars(15, v); },
         [] { return DataStorage::Stars(15); }},
    };
    // The value grows by one per case, so the thirteen cases write 7 to 19 and then store 107 to
    // 119. No number occurs twice, so an operation that used a neighbour's key would show a wrong
    // one. The amounts stay far below the cash milestone, so no report is sent.
    int value = 7;
    for (const Case& c : cases) {
        c.set(value);
        EXPECT_EQ(prefs().GetInt(c.key, -1), value) << c.key;
        // The first half checks the setter against the raw key; this half changes the raw key and
        // reads it through the getter. A plain set-then-get would pass even if both used the same
        // wrong key.
        prefs().SetInt(c.key, value + 100);
        EXPECT_EQ(c.get(), value + 100) << c.key;
        ++value;
    }
    // Ranges are not checked: what is written comes back.
    DataStorage::Level(-5);
    EXPECT_EQ(DataStorage::Level(), -5);

    DataStorage::SoundVolume(0.25f);
    DataStorage::MusicVolume(0.75f);
    EXPECT_FLOAT_EQ(prefs().GetFloat("Sound"), 0.25f);
    EXPECT_FLOAT_EQ(prefs().GetFloat("Music"), 0.75f);
}

TEST_F(DataStorageTest, ComposedKeysAreThePrefixAndTheDecimalNumber) {
    EXPECT_EQ(DataStorage::VehicleKey(12), "Bus 12");
    EXPECT_EQ(DataStorage::UpgradeKey(3), "upgrade 3");
    EXPECT_EQ(DataStorage::StarsKey(0), "Stars 0");
    EXPECT_EQ(DataStorage::StarsKey(29), "Stars 29");
}

TEST_F(DataStorageTest, VolumesSetByThePlayerSurviveLaterStoreObjects) {
    DataStorage& first = CreateStore();
    DataStorage::MusicVolume(0.2f);
    DataStorage::SoundVolume(0.0f);  // muted is a setting too, not an absent key
    // Destroy takes effect during a step, so the object must be stepped away before the statics
    // are reset and a new store is created.
    f.engine().Destroy(first.gameObject());
    f.Step();

    // A restart: statics start over, the store keeps what was written.
    testing::ResetStatics();
    CreateStore();
    EXPECT_FLOAT_EQ(DataStorage::MusicVolume(), 0.2f);
    EXPECT_FLOAT_EQ(DataStorage::SoundVolume(), 0.0f);
    EXPECT_EQ(DataStorage::VehicleStatus(0), 1);
}

TEST_F(DataStorageTest, VehicleZeroIsOwnedAgainAtEveryCreation) {
    CreateStore();
    // Writing 0 takes the vehicle away. The first store is still alive, so the second is a
    // duplicate, and yet creating it is enough to set the status back to 1.
    DataStorage::VehicleStatus(0, 0);
    CreateStore("Second");
    EXPECT_EQ(DataStorage::VehicleStatus(0), 1);
}

TEST_F(DataStorageTest, ResetAllClearsTheRunFlagsAndKeepsTheChoices) {
    // Each flag is set to the opposite of its reset value, which for AutoBraking is true, so a
    // flag that ResetAll leaves out is caught.
    DataStorage::current_level = 14;
    DataStorage::current_vehicle = 3;
    DataStorage::level_complete = true;
    DataStorage::Level_Fail = true;
    DataStorage::IsPause = true;
    DataStorage::InBrakezone = true;
    DataStorage::AutoBraking = false;

    DataStorage::ResetAll();

    EXPECT_EQ(DataStorage::current_level, 14);
    EXPECT_EQ(DataStorage::current_vehicle, 3);
    EXPECT_FALSE(DataStorage::level_complete);
    EXPECT_FALSE(DataStorage::Level_Fail);
    EXPECT_FALSE(DataStorage::IsPause);
    EXPECT_FALSE(DataStorage::InBrakezone);
    EXPECT_TRUE(DataStorage::AutoBraking);
}

// A store object in the boot scene and another in a later scene, as content may place them.
class StoreAcrossScenes : public ::testing::Test {
  protected:
    void SetUp() override {
        // The store and Thing are separate objects, so the test can tell the removal of the
        // duplicate's object from the loss of the scene's other content.
        auto with_store = [](platform::Scene& s) {
            s.CreateObject("Store").AddComponent<DataStorage>();
            s.CreateObject("Thing");
        };
        f.engine().SetBuildList({{"Boot", with_store}, {"MainMenu", with_store}});
        f.engine().LoadSceneImmediately(0);
    }

    EngineFixture f;
};

TEST_F(StoreAcrossScenes, TheFirstStoreStaysRegisteredAndTheSecondGoesAtTheEndOfItsFrame) {
    DataStorage* first = DataStorage::instance.get();
    ASSERT_NE(first, nullptr);
    // Living in the persistent scene is what lets the first store outlast the load of MainMenu.
    EXPECT_EQ(&first->gameObject().scene(), &f.engine().persistentScene());
    DataStorage::MusicVolume(0.2f);

    f.engine().LoadScene("MainMenu");
    f.Step();  // the new scene is built at the end of this frame
    ASSERT_EQ(f.engine().activeScene().name(), "MainMenu");
    EXPECT_TRUE(f.engine().log().Contains("Destroy duplicate instance"));
    // The duplicate is already due for destruction but is still found until the next step, so a
    // search by type can meet two stores while the registered instance stays the same.
    EXPECT_EQ(f.engine().FindObjectsOfType<DataStorage>().size(), 2u);
    EXPECT_EQ(DataStorage::instance.get(), first);

    f.Step();
    auto stores = f.engine().FindObjectsOfType<DataStorage>();
    ASSERT_EQ(stores.size(), 1u);
    EXPECT_EQ(stores[0], first);
    EXPECT_NE(f.engine().Find("Thing"), nullptr) << "only the duplicate's object goes";
    EXPECT_FLOAT_EQ(DataStorage::MusicVolume(), 0.2f);
}

// The cash milestone against the recording social service.
class CashMilestone : public ::testing::Test {
  protected:
    const std::vector<SocialReport>& reports() { return f.social().Reports(); }
    // -1 means the key was never written, 0 that a report was refused, and 1 that it was accepted.
    int achievement() { return f.engine().preferences().GetInt("achievement8", -1); }

    EngineFixture f;
};

TEST_F(CashMilestone, ReachingItReportsTheAchievementThenTheScoreThenGrantsXp) {
    DataStorage::XP(50);
    DataStorage::Cash(499999);
    f.Step(2);
    EXPECT_TRUE(reports().empty());

    DataStorage::Cash(500000);
    // The report goes out within the Cash call itself, with no step in between; only the answer
    // waits for a frame.
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].kind, SocialReport::Kind::Progress);
    EXPECT_EQ(reports()[0].id, SocialIdentifiers::kCashAchievementDefault);
    EXPECT_DOUBLE_EQ(reports()[0].percent, 100.0);

    f.Step(2);  // posted outside a frame: ready at the end of the first, run in the second
    EXPECT_EQ(achievement(), 1);
    ASSERT_EQ(reports().size(), 2u);
    EXPECT_EQ(reports()[1].kind, SocialReport::Kind::Score);
    EXPECT_EQ(reports()[1].id, SocialIdentifiers::kLeaderboardDefault);
    EXPECT_EQ(reports()[1].score, 1000);
    // The score is reported but its answer has not run, so the XP is still the starting 50. The
    // next step adds 1000 to make 1050.
    EXPECT_EQ(DataStorage::XP(), 50);

    f.Step();  // posted during the last frame: run in this one
    EXPECT_EQ(DataStorage::XP(), 1050);
    EXPECT_TRUE(f.engine().log().Contains("SuccessScoreLeaderBoard"));

    DataStorage::Cash(900000);
    f.Step(2);
    EXPECT_EQ(reports().size(), 2u);
    EXPECT_EQ(DataStorage::XP(), 1050);
}

TEST_F(CashMilestone, OnlyOneReportIsOutstandingSoTheXpIsGrantedOnce) {
    f.social().SetHoldAnswers(true);
    DataStorage::Cash(500000);
    DataStorage::Cash(600000);
    f.Step();
    DataStorage::Cash(700000);
    EXPECT_EQ(reports().size(), 1u);

    // Holding must end before the release, or the answer to the score, which is sent while the
    // achievement's answer runs, would be held as well.
    f.social().SetHoldAnswers(false);
    f.social().ReleaseAnswers();
    f.Step(3);
    EXPECT_EQ(reports().size(), 2u);  // the achievement and one score
    EXPECT_EQ(DataStorage::XP(), 1000);
}

TEST_F(CashMilestone, ARefusedReportIsSentAgainAtTheNextQualifyingWrite) {
    f.social().SetRefuse(true);
    f.social().SetHoldAnswers(true);
    DataStorage::Cash(500000);
    DataStorage::Cash(500001);  // the first is still unanswered
    EXPECT_EQ(reports().size(), 1u);
    f.social().ReleaseAnswers();
    f.Step(2);
    // The refusal is stored as 0, and since only an accepted report stops further ones, a later
    // write may try again.
    EXPECT_EQ(achievement(), 0);

    f.social().SetRefuse(false);
    f.social().SetHoldAnswers(false);
    DataStorage::Cash(400000);  // below the milestone: nothing to report
    EXPECT_EQ(reports().size(), 1u);
    DataStorage::Cash(500002);
    ASSERT_EQ(reports().size(), 2u);
    EXPECT_EQ(reports()[1].kind, SocialReport::Kind::Progress);
    f.Step(3);
    EXPECT_EQ(achievement(), 1);
    EXPECT_EQ(DataStorage::XP(), 1000);
}

// The answer to a report is settled when it is sent, so switching to refusal after the Cash call
// touches only the score. The achievement is by then stored as 1, so no later write reaches the
// score step again.
TEST_F(CashMilestone, ARefusedScoreLeavesXpAndIsNotRetried) {
    DataStorage::Cash(500000);   // this report will be accepted
    f.social().SetRefuse(true);  // the score, reported once that answer is in, will not
    f.Step(3);
    EXPECT_EQ(achievement(), 1);
    EXPECT_EQ(DataStorage::XP(), 0);
    EXPECT_FALSE(f.engine().log().Contains("SuccessScoreLeaderBoard"));

    DataStorage::Cash(600000);
    f.Step(2);
    EXPECT_EQ(reports().size(), 2u);
}

// INT_MAX - 10 plus 1000 does not fit in an int, and overflow of a signed int is undefined in C++,
// so the sum must stop at INT_MAX.
TEST_F(CashMilestone, XpStopsAtTheIntegerLimit) {
    DataStorage::XP(INT_MAX - 10);
    DataStorage::Cash(500000);
    f.Step(3);
    EXPECT_EQ(DataStorage::XP(), INT_MAX);
}

TEST_F(CashMilestone, IdentifiersComeFromTheSettings) {
    f.engine().settings().Set(std::string(SocialIdentifiers::kCashAchievementKey), "cash_ach");
    f.engine().settings().Set(std::string(SocialIdentifiers::kLeaderboardKey), "");
    DataStorage::Cash(500000);
    f.Step(2);
    ASSERT_EQ(reports().size(), 2u);
    EXPECT_EQ(reports()[0].id, "cash_ach");
    EXPECT_EQ(reports()[1].id, SocialIdentifiers::kLeaderboardDefault) << "empty means unset";
}

TEST_F(CashMilestone, WithoutASocialServiceTheCashIsStillWritten) {
    f.engine().SetSocial(nullptr);
    DataStorage::Cash(500000);
    f.Step(2);
    EXPECT_EQ(DataStorage::Cash(), 500000);
    // Still -1: with no service nothing was answered, so nothing is stored and the milestone is
    // not marked as reached.
    EXPECT_EQ(achievement(), -1);
    EXPECT_TRUE(f.engine().log().Contains("No social service: the cash milestone is not reported"));
}

}  // namespace
}  // namespace stunt::game
