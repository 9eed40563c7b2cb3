/*
 * Tests the promotion button: which picture it picks from the pack on disk, when it appears and
 * which store page a press opens. The pack and its downloader come first, because the plugin looks
 * for them when it is enabled and doesn't look again until the next enabling. After that the
 * button shows itself half a second later in real time. The index of the chosen picture is kept in
 * the preferences, which is how the sequence carries on from one enabling to the next. The last
 * group covers a downloader or pack that isn't ready and a pack without pictures.
 */
#include "promo/cp_plugin.h"

#include <climits>

#include "promo_fixture.h"

namespace stunt::game {
namespace {

using platform::LogLevel;
using promo_testing::PromoFixture;
namespace fs = std::filesystem;

// A pack already on disk, its downloader registered, and a promotion button.
class PromoButton : public ::testing::Test {
  protected:
    // The files must be on disk before the downloader is added: it then finds an installed pack
    // and is ready without a download.
    void Install(const std::vector<std::string>& names, bool in_sequence) {
        promo.InstallPack(names);
        promo.AddDownloader([&](CPPluginInitializer& d) { d.loadInSequence = in_sequence; });
    }
    // The picture on show once the button has appeared.
    std::string Shown(const PromoFixture::Button& b) {
        // Long enough to get past the half-second delay.
        promo.f.StepSeconds(0.6f);
        EXPECT_TRUE(b.button->activeSelf());
        return b.image->texture ? b.image->texture->name : std::string("(none)");
    }
    // Turning the object off and on runs the plugin's enabling code again, as a return to its menu
    // would.
    void Reenable(const PromoFixture::Button& b) {
        b.plugin->gameObject().SetActive(false);
        b.plugin->gameObject().SetActive(true);
    }

    PromoFixture promo;
};

TEST_F(PromoButton, SequenceShowsThePicturesInTurnAcrossEnablings) {
    Install({"com.a.png", "com.b.png", "com.c.png"}, true);
    std::vector<std::string> listed = promo.ListedPictures();
    ASSERT_EQ(listed.size(), 3u);
    PromoFixture::Button b = promo.AddButton();

    // With nothing stored the index goes from 0 to 1, so the sequence begins at the second
    // picture.
    EXPECT_EQ(Shown(b), listed[1]);
    EXPECT_EQ(promo.prefs().GetInt("adImageLoadSequence"), 1);
    Reenable(b);
    EXPECT_EQ(Shown(b), listed[2]);
    Reenable(b);
    EXPECT_EQ(Shown(b), listed[0]);
    // Names gathered at earlier enablings stay: three enablings, each name three times.
    EXPECT_EQ(b.plugin->fileNames.size(), 9u);
    EXPECT_EQ(promo.prefs().GetInt("adImageLoadSequence"), 3);
}

TEST_F(PromoButton, StoredSequenceOutsideTheListStartsAtTheFirstPicture) {
    Install({"com.a.png", "com.b.png", "com.c.png"}, true);
    std::vector<std::string> listed = promo.ListedPictures();
    // The index after the stored one is what has to fit: 2 would lead to 3, one past the end of
    // three names. INT_MAX has no next int at all, so the step must not overflow.
    for (int stored : {2, 7, -5, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(stored);
        promo.prefs().SetInt("adImageLoadSequence", stored);
        // A new button for each value, since an old one would keep its names: with six of them,
        // index 3 would be inside the list.
        PromoFixture::Button b = promo.AddButton();
        EXPECT_EQ(b.plugin->random, 0);
        EXPECT_EQ(Shown(b), listed[0]);
        EXPECT_EQ(promo.prefs().GetInt("adImageLoadSequence", -1), 0);
    }
}

TEST_F(PromoButton, RandomModeDrawsFromTheInjectedSourceAndStoresTheChoice) {
    Install({"com.a.png", "com.b.png", "com.c.png"}, false);
    std::vector<std::string> listed = promo.ListedPictures();
    std::vector<int> counts;
    PromoFixture::Button b = promo.AddButton([&](CPPlugin& p) {
        // The source receives the number of names and returns an index below it. Here 3 goes in
        // and 2 comes out, so the last picture is chosen.
        p.randomSource = [&](int count) {
            counts.push_back(count);
            return count - 1;
        };
    });
    // Checked before any frame: the draw happens once, while the button is being enabled.
    EXPECT_EQ(counts, std::vector<int>{3});
    EXPECT_EQ(b.plugin->random, 2);
    EXPECT_EQ(Shown(b), listed[2]);
    EXPECT_EQ(promo.prefs().GetInt("adImageLoadSequence"), 2);
}

TEST_F(PromoButton, OnlyLowerCasePngAndJpgNamesArePictures) {
    Install({"com.a.png", "com.b.jpg", "com.c.PNG", "com.d.JPG", "com.e.jpeg", "notes.txt"}, true);
    std::vector<std::string> expected;
    // The expected names are filtered from the same listing that the pack folder gives, so the
    // test doesn't depend on the order in which the file system returns them.
    for (const std::string& name :
         promo.files->ListFiles("CP Plugin").value_or(std::vector<std::string>{})) {
        if (name == "com.a.png" || name == "com.b.jpg") expected.push_back(name);
    }
    PromoFixture::Button b = promo.AddButton();
    EXPECT_EQ(b.plugin->fileNames, expected);  // the archive is no picture either
}

TEST_F(PromoButton, AppearsHalfASecondOfRealTimeLaterEvenWhenPausedAndHidesWhenDisabled) {
    Install({"com.a.png"}, true);
    promo.engine().time().SetTimeScale(0);
    PromoFixture::Button b = promo.AddButton();
    EXPECT_FALSE(b.button->activeSelf());
    // Game time stands still, so the delay has to count real time: 0.4 s is too early, and 0.4 +
    // 0.2 = 0.6 s is past the half second.
    promo.f.StepSeconds(0.4f);
    EXPECT_FALSE(b.button->activeSelf());
    promo.f.StepSeconds(0.2f);
    EXPECT_TRUE(b.button->activeSelf());
    ASSERT_TRUE(b.image->texture);
    EXPECT_EQ(b.image->texture->width, 2);
    EXPECT_EQ(b.image->texture->height, 2);
    // Four values for each of the 2 x 2 pixels.
    EXPECT_EQ(b.image->texture->pixels().size(), 16u);

    // The plugin and the button it shows are separate objects, so disabling the plugin has to hide
    // the button explicitly.
    b.plugin->SetEnabled(false);
    EXPECT_FALSE(b.button->activeSelf());
}

TEST_F(PromoButton, PressOpensTheStorePageOfThePictureOnShow) {
    struct Case {
        const char* file;
        const char* identifier;
    };
    // A repeated .png comes off completely, while a .jpg in front of .png stays part of the name.
    // In the last case &, = and # become %26, %3D and %23; left as they are, & would end the id
    // and start a second parameter.
    for (const Case& c :
         {Case{"com.other.game.png", "com.other.game"},
          Case{"com.other.game.jpg", "com.other.game"}, Case{"com.twice.png.png", "com.twice"},
          Case{"com.mixed.jpg.png", "com.mixed.jpg"},
          // From a download: it must stay one query value.
          Case{"x&id=evil#top.png", "x%26id%3Devil%23top"}}) {
        SCOPED_TRACE(c.file);
        // Hides the fixture's member of the same name, so each case has a pack with just its own
        // file in it.
        PromoFixture promo;
        promo.InstallPack({});
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the button reads it.
        std::ofstream(promo.pack() / c.file) << "not a picture";
        promo.AddDownloader();
        PromoFixture::Button b = promo.AddButton();
        promo.f.StepSeconds(0.6f);
        // Undecodable: shown without a picture, still pointing at its application.
        EXPECT_TRUE(b.button->activeSelf());
        EXPECT_FALSE(b.image->texture);
        ASSERT_TRUE(b.button->GetComponent<platform::Button>()->Press());
        // The whole list is compared, so one press must open exactly one page.
        EXPECT_EQ(promo.f.opened().Take(),
                  std::vector<std::string>{std::string(PromoAddresses::kDefaultStorePage) +
                                           c.identifier});
    }
}

TEST_F(PromoButton, StorePageComesFromSettingsAndBadOnesFallBack) {
    Install({"com.a.png"}, true);
    struct Case {
        const char* setting;
        std::string expected;
    };
    // The identifier is appended to the setting as it stands. An address with another scheme, or
    // one without an open id parameter at its end, gives way to the default page.
    for (const Case& c :
         {Case{"https://apps.example.org/details?id=", "https://apps.example.org/details?id=com.a"},
          Case{"javascript:alert(1)?id=", std::string(PromoAddresses::kDefaultStorePage) + "com.a"},
          Case{"https://apps.example.org/details",
               std::string(PromoAddresses::kDefaultStorePage) + "com.a"}}) {
        SCOPED_TRACE(c.setting);
        promo.engine().settings().Set(std::string(PromoAddresses::kStorePageKey), c.setting);
        PromoFixture::Button b = promo.AddButton();
        // Called directly, without waiting for the button to appear: the picture is already chosen
        // when the plugin is enabled.
        b.plugin->OpenURL();
        EXPECT_EQ(promo.f.opened().Take(), std::vector<std::string>{c.expected});
    }
}

TEST(PromoButtonNotReady, LogsTheErrorAndStaysHidden) {
    struct Case {
        const char* what;
        bool downloader;
    };
    for (const Case& c : {Case{"no downloader", false}, Case{"download still running", true}}) {
        SCOPED_TRACE(c.what);
        PromoFixture promo;
        if (c.downloader) promo.AddDownloader();  // the fake answers only on a later frame
        PromoFixture::Button b = promo.AddButton();
        // Twice the delay, so a button that was merely late would be visible by now.
        promo.f.StepSeconds(1.0f);
        EXPECT_TRUE(promo.Logged(LogLevel::Error, "CP Plugin Not Initialized"));
        EXPECT_FALSE(b.button->activeSelf());
        EXPECT_FALSE(b.plugin->filesLoadedAndReady);
    }
}

// Each return to the main menu enables a new button: while the pack is missing, each says so.
TEST(PromoButtonNotReady, SaysSoAtEveryEnabling) {
    PromoFixture promo;
    PromoFixture::Button b = promo.AddButton();
    // Adding the button logs the error once and the two rounds here once each, which makes the
    // three lines counted below.
    for (int i = 0; i < 2; ++i) {
        b.plugin->gameObject().SetActive(false);
        b.plugin->gameObject().SetActive(true);
    }
    const auto lines = promo.engine().log().Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const platform::LogLine& line) {
                                return line.level == LogLevel::Error &&
                                       line.text == "CP Plugin Not Initialized";
                            }),
              3);
    EXPECT_FALSE(b.button->activeSelf());
}

TEST(PromoButtonNotReady, ShowsOnTheNextEnablingOnceThePackHasArrived) {
    PromoFixture promo;
    promo.Serve(promo.Zip({{"com.other.game.png", promo_testing::MakePng(2, 2)}}));
    promo.AddDownloader();
    PromoFixture::Button b = promo.AddButton();
    // The pack arrives during this second, but the button was enabled before that and stays
    // hidden.
    promo.f.StepSeconds(1.0f);
    EXPECT_FALSE(b.button->activeSelf());
    b.plugin->gameObject().SetActive(false);
    b.plugin->gameObject().SetActive(true);
    promo.f.StepSeconds(0.6f);
    EXPECT_TRUE(b.button->activeSelf());
    ASSERT_TRUE(b.image->texture);
    EXPECT_EQ(b.image->texture->name, "com.other.game.png");
}

// An empty pack counts as ready: the button has nothing to show and stays hidden, without the
// error that a missing pack gives.
TEST(PromoButtonNotReady, EmptyPackLeavesTheButtonHidden) {
    PromoFixture promo;
    promo.InstallPack({});
    promo.AddDownloader();
    PromoFixture::Button b = promo.AddButton();
    promo.f.StepSeconds(1.0f);
    EXPECT_FALSE(b.button->activeSelf());
    EXPECT_FALSE(promo.engine().log().Contains("CP Plugin Not Initialized"));
}

}  // namespace
}  // namespace stunt::game
