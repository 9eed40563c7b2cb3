// The whole road over real HTTP: the libcurl downloader against a server on loopback.
#include <chrono>
#include <mutex>
#include <thread>

#include "backends/curl_web_downloader.h"
#include "promo_fixture.h"
#include "support/pack_server.h"

namespace stunt::game {
namespace {

using namespace std::chrono_literals;
using promo_testing::kGameId;
using promo_testing::PromoFixture;
using testing::PackServer;

// Steps frames until the condition holds or ten seconds of wall time have passed; the bound only
// keeps a broken run from hanging.
template <class Condition>
bool StepUntil(PromoFixture& promo, Condition done) {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        promo.f.Step();
        std::this_thread::sleep_for(2ms);
    }
    return done();
}

TEST(PromoDownload, PackFromTheServerEndsOnTheButton) {
    PackServer server("/cp/" + std::string(kGameId) +
                      ".zip");  // outlives the engine's downloader and its kept-alive connection
    PromoFixture promo;
    server.Serve(promo.Zip({{"com.other.game.png", promo_testing::MakePng(5, 4)}}));
    promo.engine().Set<platform::WebDownloader>(std::make_unique<backends::CurlWebDownloader>(
        promo.engine().mainThread(), promo.engine().log()));
    promo.engine().settings().Set(std::string(PromoAddresses::kServerKey), server.Base("/cp/"));
    CPPluginInitializer& downloader = *promo.AddDownloader().GetComponent<CPPluginInitializer>();
    ASSERT_TRUE(StepUntil(promo, [&] { return downloader.downloadedSuccessfully; }));

    PromoFixture::Button b = promo.AddButton();
    promo.f.StepSeconds(0.6f);
    EXPECT_TRUE(b.button->activeSelf());
    ASSERT_TRUE(b.image->texture);
    EXPECT_EQ(b.image->texture->width, 5);
    EXPECT_EQ(b.image->texture->height, 4);
    b.plugin->OpenURL();
    EXPECT_EQ(promo.f.opened().Take(),
              std::vector<std::string>{std::string(PromoAddresses::kDefaultStorePage) +
                                       "com.other.game"});
}

TEST(PromoDownload, MissingPackLogsTheHttpError) {
    PackServer server("/cp/" + std::string(kGameId) + ".zip");
    PromoFixture promo;
    promo.engine().Set<platform::WebDownloader>(std::make_unique<backends::CurlWebDownloader>(
        promo.engine().mainThread(), promo.engine().log()));
    promo.engine().settings().Set(std::string(PromoAddresses::kServerKey),
                                  server.Base("/elsewhere/"));
    promo.AddDownloader();
    EXPECT_TRUE(StepUntil(promo, [&] { return promo.LoggedErrorStartingWith("HTTP 404"); }));
    EXPECT_FALSE(std::filesystem::exists(promo.archive()));
}

}  // namespace
}  // namespace stunt::game
