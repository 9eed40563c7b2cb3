// The cross-promotion through the built program: the boot scene's downloader fetches the pack
// from a server on loopback, lays it out in the data folder, and the main menu's promotion
// button shows one of its pictures and opens that game's store page; hostile or missing servers
// leave the button hidden, say why in the log and touch nothing outside the data folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "promo/promo_fixture.h"
#include "support/pack_server.h"
#include "support/program_run.h"
#include "support/program_session.h"

namespace stunt::app {
namespace {

namespace fs = std::filesystem;
using game::promo_testing::MakePng;
using game::promo_testing::MakeZip;
using nlohmann::json;
using testing::ProgramSession;

constexpr const char* kGameId = "com.studio.stuntdriver";  // the device's application identifier
constexpr const char* kStorePage = "https://store.example.com/apps/details?id=";
constexpr const char* kButton = "Canvas/MainMenuPanal/CrossPromotion/AdButton";

// A fresh player whose settings name the pack server.
struct Player {
    explicit Player(const std::string& server) : dir("promotion_program") {
        json settings = {{"promo", {{"server_url", server}, {"store_page_url", kStorePage}}}};
        std::ofstream(dir.path() / "settings.json") << settings.dump();
    }
    fs::path data() const { return dir.path() / "data"; }
    fs::path pack() const { return data() / "CP Plugin"; }
    std::vector<std::string> Args() const {
        return {"automate",
                "--data-dir",
                data().string(),
                "--settings",
                (dir.path() / "settings.json").string(),
                "--seed",
                "1"};
    }
    // Every file of the scratch folder outside the data folder, but the settings and the
    // program's own home folder.
    std::vector<std::string> StrayFiles() const {
        std::vector<std::string> stray;
        for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
            const fs::path relative = fs::relative(entry.path(), dir.path());
            const fs::path top = *relative.begin();
            if (top != "data" && top != "home" && relative != "settings.json")
                stray.push_back(relative.string());
        }
        return stray;
    }

    testing::ScratchDir dir;
};

// Runs frames while waiting in wall time (the download runs on its own thread) until `done`;
// at most ten seconds.
template <class Done>
bool FramesUntil(ProgramSession& game, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        game.Ask("frames 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The log's lines so far, kept by the test since each call drains them.
struct LogReader {
    bool Has(ProgramSession& game, const std::string& part, const char* level = "error") {
        const json answer = game.Ask("log");
        for (const json& line : answer.value("lines", json::array()))
            lines.push_back(line);
        for (const json& line : lines) {
            if (line["level"] == level &&
                line["text"].get<std::string>().find(part) != std::string::npos)
                return true;
        }
        return false;
    }
    std::vector<json> lines;
};

// From the consent screen to the main menu (past the daily reward's window, which hides the
// menu while it shows) with the button's half-second reveal run.
void ToMainMenu(ProgramSession& game) {
    game.Ask("tap ConsentScreen/Agree");
    EXPECT_EQ(game.Ask("until Canvas/MainMenuPanal active 10")["reached"], true);
    game.Ask("frames 1");
    if (game.Ask("daily state")["window"] == true) game.Ask("daily close");
    game.Ask("seconds 1");
}

TEST(PromotionProgram, PackFromTheServerIsLaidOutAndShownOnTheMainMenuButton) {
    testing::PackServer server(std::string("/cp/") + kGameId + ".zip");
    Player player(server.Base("/cp/"));
    server.Serve(MakeZip(player.dir.path() / "pack.zip", {{"com.friend.racer.png", MakePng(6, 3)},
                                                          {"com.friend.boat.png", MakePng(4, 8)},
                                                          {"notes.txt", "not a picture"}}));
    {
        ProgramSession game(STUNT_PROGRAM, player.Args(), player.dir);
        ASSERT_TRUE(FramesUntil(game, [&] { return fs::exists(player.pack() / "notes.txt"); }));
        for (const char* name : {"com.friend.racer.png", "com.friend.boat.png"})
            EXPECT_TRUE(fs::is_regular_file(player.pack() / name)) << name;
        EXPECT_TRUE(fs::is_regular_file(player.pack() / (std::string(kGameId) + ".zip")));

        ToMainMenu(game);
        json button = game.Ask(std::string("get ") + kButton);
        EXPECT_EQ(button["activeSelf"], true) << button.dump();
        // In turn: each showing of the menu lists the pictures once more, in the folder's
        // order, and moves on by one.
        std::vector<std::string> pictures;
        for (const auto& entry : fs::directory_iterator(player.pack()))
            if (entry.path().extension() == ".png") pictures.push_back(entry.path().filename());
        ASSERT_EQ(pictures.size(), 2u);
        const int sequence = game.Ask("pref get adImageLoadSequence")["int"];
        EXPECT_GE(sequence, 1);
        const std::string shown = pictures[static_cast<std::size_t>(sequence) % 2];
        const json picture = game.Ask(std::string("get ") + kButton + "/AdImage")["picture"];
        EXPECT_EQ(picture["name"], shown);
        EXPECT_EQ(picture["width"], shown == "com.friend.racer.png" ? 6 : 4);

        game.Ask(std::string("tap ") + kButton);
        const std::string id = shown.substr(0, shown.size() - 4);
        EXPECT_EQ(game.Ask("opened")["urls"], json::array({std::string(kStorePage) + id}));
        EXPECT_EQ(game.Finish(), 0);
    }
    // The next start finds the pack installed: its first weekly check records the day.
    ProgramSession again(STUNT_PROGRAM, player.Args(), player.dir);
    EXPECT_EQ(again.Ask("pref get DailyCounter")["exists"], true);
    EXPECT_EQ(again.Ask("pref get weeklyUpdate")["exists"], true);
    EXPECT_TRUE(player.StrayFiles().empty());
}

TEST(PromotionProgram, WithoutAServerOrWithAHostileOneTheButtonStaysHidden) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;  // empty: `body` as is
        std::string body;
        const char* logged;
    };
    const std::string png = MakePng(2, 2);
    const std::vector<Case> cases = {
        {"no server", {}, "", "port 1"},
        {"not an archive", {}, "this is no zip", "Promotion pack refused"},
        {"entry climbing out", {{"../../escape.png", png}}, "", "Promotion pack refused"},
        {"absolute entry", {{"/tmp/absolute.png", png}}, "", "Promotion pack refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::PackServer server(std::string("/cp/") + kGameId + ".zip");
        // Nothing listens on port 1 of loopback.
        const bool no_server = std::string(c.what) == "no server";
        Player player(no_server ? "http://127.0.0.1:1/cp/" : server.Base("/cp/"));
        server.Serve(c.entries.empty() ? c.body
                                       : MakeZip(player.dir.path() / "pack.zip", c.entries));

        ProgramSession game(STUNT_PROGRAM, player.Args(), player.dir);
        LogReader log;
        EXPECT_TRUE(FramesUntil(game, [&] { return log.Has(game, c.logged); }));
        ToMainMenu(game);
        EXPECT_EQ(game.Ask(std::string("get ") + kButton)["activeSelf"], false);
        EXPECT_TRUE(log.Has(game, "CP Plugin Not Initialized"));
        EXPECT_FALSE(fs::exists(player.pack() / (std::string(kGameId) + ".zip")));
        EXPECT_EQ(game.Finish(), 0);
        EXPECT_TRUE(player.StrayFiles().empty()) << player.StrayFiles().front();
        EXPECT_FALSE(fs::exists(fs::path("/tmp/absolute.png")));
    }
}

TEST(PromotionProgram, WithoutAServerInTheSettingsNothingIsFetched) {
    testing::ScratchDir dir("promotion_none");
    ProgramSession game(STUNT_PROGRAM,
                        {"automate", "--data-dir", (dir.path() / "data").string(), "--seed", "1"},
                        dir);
    LogReader log;
    game.Ask("frames 1");
    EXPECT_TRUE(
        log.Has(game, "Cross-promotion is off: no promo.server_url in the settings", "info"));
    ToMainMenu(game);
    EXPECT_EQ(game.Ask(std::string("get ") + kButton)["activeSelf"], false);
    EXPECT_FALSE(fs::exists(dir.path() / "data" / "CP Plugin"));
}

}  // namespace
}  // namespace stunt::app
