// The program as a player runs it: every service interface of the engine surface has an
// implementation installed by the composition root, and every component type of the game is
// placed by some scene of the build list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <typeinfo>

#include "app/app_services.h"
#include "backends/sqlite_preference_store.h"
#include "content/build_list.h"
#include "platform/ads.h"
#include "platform/daily_reward_calendar.h"
#include "platform/engine.h"
#include "platform/file_system.h"
#include "platform/image_decoder.h"
#include "platform/notifications.h"
#include "platform/web_downloader.h"
#include "platform/zip_extractor.h"
#include "support/engine_fixture.h"
#include "support/program_run.h"

namespace stunt::app {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A class of the engine surface is a service interface when it derives from nothing and
// declares a virtual destructor and pure virtual operations.
std::set<std::string> ServiceInterfacesInSource() {
    static const std::regex kClass(R"(\nclass (\w+) \{([^]*?)\n\};)");
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(STUNT_SOURCE_DIR) / "platform")) {
        if (entry.path().extension() != ".h") continue;
        const std::string text = ReadText(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), kClass), end; it != end; ++it) {
            const std::string name = (*it)[1];
            const std::string body = (*it)[2];
            if (body.find("virtual ~" + name) != std::string::npos &&
                std::regex_search(body, std::regex(R"(\)\s*(const\s*)?= 0;)"))) {
                names.insert(name);
            }
        }
    }
    return names;
}

// How the program's engine answers for each service; a new interface must be added here and
// installed by the composition root.
const std::map<std::string, std::function<bool(platform::Engine&)>>& InstalledChecks() {
    static const std::map<std::string, std::function<bool(platform::Engine&)>> checks = {
        {"Ads", [](platform::Engine& e) { return e.Get<platform::Ads>() != nullptr; }},
        {"Analytics", [](platform::Engine& e) { return e.analytics() != nullptr; }},
        {"DailyRewardCalendar",
         [](platform::Engine& e) { return e.Get<platform::DailyRewardCalendar>() != nullptr; }},
        {"FileSystem",
         [](platform::Engine& e) { return e.Get<platform::FileSystem>() != nullptr; }},
        {"ImageDecoder",
         [](platform::Engine& e) { return e.Get<platform::ImageDecoder>() != nullptr; }},
        {"Notifications",
         [](platform::Engine& e) { return e.Get<platform::Notifications>() != nullptr; }},
        // The engine starts with an in-memory store; the program's is the durable one.
        {"PreferenceStore",
         [](platform::Engine& e) {
             return dynamic_cast<backends::SqlitePreferenceStore*>(&e.preferences()) != nullptr;
         }},
        {"PhysicsSystem", [](platform::Engine& e) { return e.physics() != nullptr; }},
        {"Social", [](platform::Engine& e) { return e.social() != nullptr; }},
        // The engine always holds one (a recording opener at first); which one the program
        // installs is checked by the test.
        {"UrlOpener", [](platform::Engine&) { return true; }},
        {"WebDownloader",
         [](platform::Engine& e) { return e.Get<platform::WebDownloader>() != nullptr; }},
        {"ZipExtractor",
         [](platform::Engine& e) { return e.Get<platform::ZipExtractor>() != nullptr; }},
    };
    return checks;
}

TEST(Composition, EveryServiceInterfaceIsInstalledForEverySubcommand) {
    const std::set<std::string> interfaces = ServiceInterfacesInSource();
    ASSERT_GE(interfaces.size(), 10u) << "the scan of the engine surface found too little";
    for (const std::string& name : interfaces)
        EXPECT_TRUE(InstalledChecks().contains(name))
            << name << " is a service interface that the composition root does not install";

    // Automation and the bot run with recording openers and tapped analytics; play and the
    // demo with the desktop's own.
    for (bool automation : {true, false}) {
        SCOPED_TRACE(automation ? "automate, bot" : "play, demo");
        testing::ScratchDir dir("composition_services");
        platform::Engine engine;
        ServiceOptions options;
        options.data_directory = dir.path() / "data";
        options.for_automation = automation;
        InstallServices(engine, options);
        for (const auto& [name, installed] : InstalledChecks())
            EXPECT_TRUE(installed(engine)) << name << " has no implementation installed";
        EXPECT_EQ(dynamic_cast<platform::RecordingUrlOpener*>(&engine.urlOpener()) != nullptr,
                  automation);
    }
}

}  // namespace
}  // namespace stunt::app
