/*
 * Runs the promotion pack downloader against a fake web service and a temporary file system, from
 * the first request to the unpacked pictures. The tests prepare stored preferences, an installed
 * pack or a server reply first, because adding the downloader already sets up its paths and does
 * the weekly check. Frames are then stepped to let the request, the unpacking and the retries run.
 * The results are read from the recorded requests, the files on disk, the preferences and the log.
 * The rest covers refused archives, unusable settings and identifiers, a missing service, a second
 * downloader and scene changes.
 */
#include "promo/cp_plugin_initializer.h"

#include "promo_fixture.h"

namespace stunt::game {
namespace {

using platform::LogLevel;
using promo_testing::kGameId;
using promo_testing::PromoFixture;
namespace fs = std::filesystem;

TEST(CPPluginInitializer, FirstStartDownloadsAndExtractsThePackWithoutAWeeklyCheck) {
    PromoFixture promo;
    promo.Serve(promo.Zip({{"com.other.game.png", promo_testing::MakePng(4, 3)},
                           {"com.third.game.jpg", "jpeg bytes"}}));
    platform::GameObject& object = promo.AddDownloader();
    CPPluginInitializer& downloader = *object.GetComponent<CPPluginInitializer>();

    // No frame has run yet: registering the instance, moving to the persistent scene, building the
    // paths and creating the folder all happen while the component is added.
    EXPECT_EQ(CPPluginInitializer::instance.get(), &downloader);
    EXPECT_EQ(&object.scene(), &promo.engine().persistentScene());
    EXPECT_EQ(downloader.bundleID, kGameId);
    EXPECT_EQ(downloader.downloadDirectoryPath, promo.files->Root().string() + "/CP Plugin/");
    EXPECT_EQ(downloader.downloadedFilePath,
              downloader.downloadDirectoryPath + std::string(kGameId) + ".zip");
    EXPECT_EQ(downloader.fileToDownLoadPath, promo.PackUrl());
    EXPECT_TRUE(fs::is_directory(promo.pack()));

    // Three frames are enough for the request to go out, the reply to arrive and the archive to be
    // unpacked.
    promo.f.Step(3);
    ASSERT_EQ(promo.web->requests.size(), 1u);
    EXPECT_EQ(promo.web->requests[0].url, promo.PackUrl());
    EXPECT_TRUE(downloader.downloadedSuccessfully);
    EXPECT_TRUE(fs::exists(promo.archive()));  // kept: it marks the pack as installed
    EXPECT_TRUE(fs::exists(promo.pack() / "com.other.game.png"));
    EXPECT_TRUE(fs::exists(promo.pack() / "com.third.game.jpg"));
    // The weekly check concerns a pack that is already there, so a first start must leave both of
    // its keys unwritten.
    EXPECT_FALSE(promo.prefs().HasKey("DailyCounter"));
    EXPECT_FALSE(promo.prefs().HasKey("weeklyUpdate"));
}

TEST(CPPluginInitializer, ArchiveDeletedByHandIsFetchedAgainWithoutAWeeklyCheck) {
    PromoFixture promo;
    promo.prefs().SetInt("DailyCounter", 2);
    promo.prefs().SetInt("weeklyUpdate", 1);
    // weeklyUpdate holds the second number given here. The stored 1 is 19 away from 20, yet with
    // no archive on disk the check is skipped and both stored values stay as they are.
    promo.SetToday(3, 20);
    promo.Serve(promo.Zip({{"com.other.game.png", "x"}}));
    promo.AddDownloader();
    promo.f.Step(3);
    EXPECT_EQ(promo.web->requests.size(), 1u);
    EXPECT_EQ(promo.prefs().GetInt("DailyCounter"), 2);
    EXPECT_EQ(promo.prefs().GetInt("weeklyUpdate"), 1);
}

TEST(CPPluginInitializer, InstalledPackIsRefreshedAfterAWeek) {
    PromoFixture promo;
    promo.InstallPack({"com.old.game.png"});
    promo.prefs().SetInt("DailyCounter", 0);
    promo.prefs().SetInt("weeklyUpdate", 3);
    // The stored 3 and today's 10 are 7 apart, which is enough for a refresh. The check then
    // stores 10 and raises the counter from 0 to 1.
    promo.SetToday(3, 10);
    promo.Serve(promo.Zip({{"com.new.game.png", "x"}}));
    CPPluginInitializer& downloader = *promo.AddDownloader().GetComponent<CPPluginInitializer>();
    // Checked before any frame: the old pack is deleted as soon as the downloader is added, not
    // when the new one has arrived.
    EXPECT_FALSE(fs::exists(promo.pack() / "com.old.game.png"));  // the whole pack went
    EXPECT_EQ(promo.prefs().GetInt("weeklyUpdate"), 10);
    EXPECT_EQ(promo.prefs().GetInt("DailyCounter"), 1);

    promo.f.Step(3);
    ASSERT_EQ(promo.web->requests.size(), 1u);
    EXPECT_TRUE(downloader.downloadedSuccessfully);
    EXPECT_TRUE(fs::exists(promo.pack() / "com.new.game.png"));
}

TEST(CPPluginInitializer, InstalledPackWithinTheWeekIsKept) {
    PromoFixture promo;
    promo.InstallPack({"com.old.game.png"});
    promo.AddDownloader();  // first check: records today
    promo.f.Step(3);
    EXPECT_TRUE(promo.web->requests.empty());
    EXPECT_TRUE(fs::exists(promo.pack() / "com.old.game.png"));
    // The fixture's own date gives 12 here.
    EXPECT_EQ(promo.prefs().GetInt("weeklyUpdate"), 12);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(promo.prefs().GetInt("DailyCounter", -1), 0);
}

TEST(CPPluginInitializer, FailedDownloadLogsTheErrorAndRetriesAtTheInterval) {
    PromoFixture promo;
    CPPluginInitializer& downloader = *promo.AddDownloader().GetComponent<CPPluginInitializer>();
    // Nothing has been served for the pack's address, so the fake answers with 404.
    promo.f.Step(3);
    ASSERT_EQ(promo.web->requests.size(), 1u);
    EXPECT_TRUE(promo.Logged(LogLevel::Error, "HTTP 404"));
    EXPECT_FALSE(downloader.downloadedSuccessfully);

    // The other kind of failure: no reply from a server, just an error text. It has to be logged
    // with that text and lead to a retry as well.
    promo.web->responses[promo.PackUrl()] = {"", "Couldn't connect to server", 0};
    // Brackets the default interval: after 59 s there is still one request, and 1.5 s later the
    // second has gone out.
    promo.f.StepSeconds(59.0f, 0.25f);
    EXPECT_EQ(promo.web->requests.size(), 1u);
    promo.f.StepSeconds(1.5f, 0.25f);
    ASSERT_EQ(promo.web->requests.size(), 2u);
    promo.f.Step(2);
    EXPECT_TRUE(promo.Logged(LogLevel::Error, "Couldn't connect to server"));

    // The retry interval is game time: a paused game holds it.
    promo.Serve(promo.Zip({{"com.other.game.png", "x"}}));
    promo.engine().time().SetTimeScale(0);
    // Twice the interval passes in real time, but none in game time, so no request is due.
    promo.f.StepSeconds(120.0f, 0.25f);
    EXPECT_EQ(promo.web->requests.size(), 2u);
    promo.engine().time().SetTimeScale(1);
    promo.f.StepSeconds(61.0f, 0.25f);
    EXPECT_EQ(promo.web->requests.size(), 3u);
    EXPECT_TRUE(downloader.downloadedSuccessfully);
    EXPECT_TRUE(fs::exists(promo.pack() / "com.other.game.png"));
}

TEST(CPPluginInitializer, SceneSetsTheRetryInterval) {
    PromoFixture promo;
    promo.AddDownloader(
        [](CPPluginInitializer& d) { d.timeToRecheckInSecondsIfDownloadFails = 5.0f; });
    // Brackets the interval of 5 s set above: one request after 4.5 s, two after 5.5 s.
    promo.f.StepSeconds(4.5f, 0.25f);
    EXPECT_EQ(promo.web->requests.size(), 1u);
    promo.f.StepSeconds(1.0f, 0.25f);
    EXPECT_EQ(promo.web->requests.size(), 2u);
}

struct RefusedPack {
    const char* what;
    std::vector<std::pair<std::string, std::string>> entries;  // empty: not an archive at all
};

class HostilePack : public ::testing::TestWithParam<RefusedPack> {};

TEST_P(HostilePack, IsRefusedAndNotTakenForAnInstalledPack) {
    PromoFixture promo;
    const RefusedPack& c = GetParam();
    // A case without entries serves plain text, which cannot be opened as a zip at all.
    promo.Serve(c.entries.empty() ? std::string("this is not a zip archive")
                                  : promo.Zip(c.entries));
    CPPluginInitializer& downloader = *promo.AddDownloader().GetComponent<CPPluginInitializer>();
    promo.f.Step(3);

    EXPECT_FALSE(downloader.downloadedSuccessfully);
    EXPECT_TRUE(promo.LoggedErrorStartingWith("Promotion pack refused: "));
    // The archive's presence marks a pack as installed. If a refused one stayed on disk, the next
    // start would take the empty folder for a finished pack.
    EXPECT_FALSE(fs::exists(promo.archive()));
    EXPECT_TRUE(fs::is_empty(promo.pack()));  // nothing of it was written, good entries either
    // The places where an entry could land if its name were followed up out of the pack folder or
    // taken as an absolute path.
    EXPECT_FALSE(fs::exists(promo.root() / "escape.png"));
    EXPECT_FALSE(fs::exists(promo.dir.path() / "escape.png"));
    EXPECT_FALSE(fs::exists("/tmp/stunt-promo-escape.png"));
}

// ParentEscape puts a good entry before the bad one, so the empty folder shows that the archive is
// refused as a whole. Bomb holds a single entry of 40 x 1024 x 1024 = 41,943,040 bytes when
// unpacked.
INSTANTIATE_TEST_SUITE_P(
    Archives, HostilePack,
    ::testing::Values(
        RefusedPack{"ParentEscape", {{"com.good.png", "x"}, {"../../escape.png", "x"}}},
        RefusedPack{"AbsoluteName", {{"/tmp/stunt-promo-escape.png", "x"}}},
        RefusedPack{"Bomb", {{"com.bomb.png", std::string(std::size_t{40} * 1024 * 1024, '\0')}}},
        RefusedPack{"NotAnArchive", {}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(CPPluginInitializer, ServerAddressComesFromSettingsAndWithoutAGoodOneNothingIsFetched) {
    struct Case {
        const char* setting;  // nullptr: none in the settings
        bool accepted;
    };
    // Accepted addresses use http or https, name a host and end in a slash of the path. The
    // identifier and .zip are appended directly, so without that slash they would run into the
    // last folder's name, and after a question mark they would become part of the query.
    for (const Case& c :
         {Case{"http://127.0.0.1:8080/packs/", true}, Case{"https://cdn.example.org/", true},
          Case{nullptr, false}, Case{"ftp://cdn.example.org/", false},
          Case{"https://cdn.example.org/packs", false},
          Case{"https://cdn.example.org/p?x=/", false}, Case{"https:///", false}}) {
        SCOPED_TRACE(c.setting ? c.setting : "(none)");
        PromoFixture promo;
        // The fixture starts with a usable address, which has to go for the case without a
        // setting.
        promo.engine().settings().Erase(std::string(PromoAddresses::kServerKey));
        if (c.setting)
            promo.engine().settings().Set(std::string(PromoAddresses::kServerKey), c.setting);
        CPPluginInitializer& downloader =
            *promo.AddDownloader().GetComponent<CPPluginInitializer>();
        promo.f.Step(1);
        // An error is expected just for a setting that is present and refused. With no setting at
        // all, the log has the notice checked below instead.
        EXPECT_EQ(promo.LoggedErrorStartingWith("Setting promo.server_url"),
                  c.setting && !c.accepted);
        if (!c.accepted) {
            EXPECT_TRUE(promo.web->requests.empty());
            EXPECT_FALSE(CPPluginInitializer::instance);
            EXPECT_EQ(c.setting == nullptr,
                      promo.engine().log().Contains(
                          "Cross-promotion is off: no promo.server_url in the settings"));
            continue;
        }
        const std::string expected = std::string(c.setting) + kGameId + ".zip";
        EXPECT_EQ(downloader.fileToDownLoadPath, expected);
        ASSERT_EQ(promo.web->requests.size(), 1u);
        EXPECT_EQ(promo.web->requests[0].url, expected);
    }
}

TEST(CPPluginInitializer, IdentifierThatIsNotAPlainNameLeavesTheFeatureOff) {
    // The identifier becomes both a file name and a part of the address, so separators, dots
    // alone, blanks and query characters are refused. A null line means that the log text isn't
    // checked for that case.
    struct Case {
        const char* id;
        const char* line;
    };
    for (const Case& c : {Case{"", "Please provice bundle id"},
                          Case{"../../outside",
                               "Cross-promotion is off: the application identifier is not a "
                               "plain name"},
                          Case{"com/evil", nullptr}, Case{"com.x?y=1", nullptr},
                          Case{"..", nullptr}, Case{"com x", nullptr}}) {
        SCOPED_TRACE(c.id);
        PromoFixture promo;
        // Has to come before the downloader is added, which is when the identifier is read.
        promo.engine().device().SetApplicationIdentifier(c.id);
        CPPluginInitializer& downloader =
            *promo.AddDownloader().GetComponent<CPPluginInitializer>();
        promo.f.Step(3);
        EXPECT_TRUE(promo.web->requests.empty());
        EXPECT_FALSE(CPPluginInitializer::instance);
        EXPECT_TRUE(downloader.bundleID.empty());
        // Not even the pack folder is created, so the identifier is checked before the disk is
        // touched.
        EXPECT_FALSE(fs::exists(promo.pack()));
        if (c.line) {
            EXPECT_TRUE(promo.engine().log().Contains(c.line));
        }
    }
}

TEST(CPPluginInitializer, MissingServiceLeavesTheFeatureOff) {
    testing::EngineFixture f;  // no file, web or zip services
    platform::GameObject& object = f.Create("CP Plugin Initializer");
    object.AddComponent<UpdateManager>();
    object.AddComponent<CPPluginInitializer>();
    f.Step(2);
    EXPECT_FALSE(CPPluginInitializer::instance);
    // Several services are absent here, and the file system is the one that gets reported.
    EXPECT_TRUE(f.engine().log().Contains("Cross-promotion is off: no file system service"));
}

TEST(CPPluginInitializer, SecondDownloaderRemovesItselfAndLeavesThePackToTheFirst) {
    PromoFixture promo;
    promo.Serve(promo.Zip({{"com.other.game.png", "x"}}));
    CPPluginInitializer& first = *promo.AddDownloader().GetComponent<CPPluginInitializer>();
    // Held as a Ref because this object destroys itself during the steps below; a plain reference
    // would be left dangling.
    platform::Ref<platform::GameObject> second = promo.AddDownloader();
    promo.f.Step(3);
    EXPECT_FALSE(second);
    EXPECT_EQ(CPPluginInitializer::instance.get(), &first);
    // One request in all: the second downloader leaves without sending its own.
    EXPECT_EQ(promo.web->requests.size(), 1u);
    EXPECT_TRUE(first.downloadedSuccessfully);
}

TEST(CPPluginInitializer, SurvivesSceneLoadsWithItsRetriesRunning) {
    PromoFixture promo;
    promo.engine().SetBuildList({{"A", [](platform::Scene&) {}}, {"B", [](platform::Scene&) {}}});
    promo.engine().LoadSceneImmediately(0);
    CPPluginInitializer& downloader = *promo.AddDownloader().GetComponent<CPPluginInitializer>();
    // Nothing is served yet, so the first attempt fails and the retry wait is running when the
    // scene changes.
    promo.f.Step(2);
    promo.engine().LoadScene(1);
    promo.Serve(promo.Zip({{"com.other.game.png", "x"}}));
    // The wait has to outlast the scene load and end in a second attempt, which now finds the
    // pack. A restarted or lost downloader would fail the check of the instance below.
    promo.f.StepSeconds(61.0f, 0.25f);
    ASSERT_EQ(CPPluginInitializer::instance.get(), &downloader);
    EXPECT_TRUE(downloader.downloadedSuccessfully);
}

}  // namespace
}  // namespace stunt::game
