// The program as a player runs it: every service interface of the engine surface has an
// implementation installed by the composition root, and every component type of the game is
// placed by some scene of the build list, and every static the game defines joins the list
// that puts the statics back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>

#include "app/app_services.h"
#include "app/automation_media.h"
#include "backends/sqlite_preference_store.h"
#include "content/build_list.h"
#include "content/level_file.h"
#include "core/data_storage.h"
#include "menus/scene_order.h"
#include "platform/scene/engine.h"
#include "platform/scene/static_registry.h"
#include "platform/services/ads.h"
#include "platform/services/daily_reward_calendar.h"
#include "platform/services/file_system.h"
#include "platform/services/image_decoder.h"
#include "platform/services/notifications.h"
#include "platform/services/web_downloader.h"
#include "platform/services/zip_extractor.h"
#include "support/engine_fixture.h"
#include "support/program_run.h"

namespace stunt::app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kGameFolders[] = {"core",  "analytics", "audio", "presentation",
                                        "ads",   "levelrun",  "track", "promo",
                                        "menus", "consent"};

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The identifier that starts at `at` (letters, digits, '_' and, with `scoped`, "::").
std::string IdentifierAt(const std::string& text, std::size_t at, bool scoped = false) {
    std::size_t end = at;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) ||
                                 text[end] == '_' || (scoped && text[end] == ':')))
        ++end;
    return text.substr(at, end - at);
}

// Each class or struct declared at the start of a line of `text`: its name and what follows
// the name up to the end of its declaration ("\n};"), or to the end of the line for `heads`.
template <class Visit>
void ForEachClass(const std::string& text, bool heads, Visit visit) {
    for (const char* keyword : {"\nclass ", "\nstruct "}) {
        const std::size_t length = std::string_view(keyword).size();
        for (std::size_t at = text.find(keyword); at != std::string::npos;
             at = text.find(keyword, at + 1)) {
            const std::size_t name_at = at + length;
            const std::string name = IdentifierAt(text, name_at);
            const std::size_t rest_at = name_at + name.size();
            const std::size_t end = text.find(heads ? "\n" : "\n};", rest_at);
            if (name.empty() || end == std::string::npos) continue;
            visit(name, text.substr(rest_at, end - rest_at));
        }
    }
}

// A class of the engine surface is a service interface when it derives from nothing and
// declares a virtual destructor and pure virtual operations.
std::set<std::string> ServiceInterfacesInSource() {
    std::set<std::string> names;
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(STUNT_SOURCE_DIR) / "platform")) {
        if (entry.path().extension() != ".h") continue;
        ForEachClass(
            ReadText(entry.path()), false, [&](const std::string& name, const std::string& rest) {
                if (rest.starts_with(" {") && rest.find("virtual ~" + name) != std::string::npos &&
                    (rest.find(") = 0;") != std::string::npos ||
                     rest.find(") const = 0;") != std::string::npos)) {
                    names.insert(name);
                }
            });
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

// ------------------------------------------------------------------ component placement

// Component classes of the game folders (by base: the engine's component kinds, or another
// component class of the game), each with its base.
std::map<std::string, std::string> GameComponentClasses() {
    std::map<std::string, std::string> bases;
    for (const char* folder : kGameFolders) {
        for (const auto& entry : fs::directory_iterator(fs::path(STUNT_SOURCE_DIR) / folder)) {
            if (entry.path().extension() != ".h") continue;
            ForEachClass(ReadText(entry.path()), true,
                         [&](const std::string& name, std::string rest) {
                             if (rest.starts_with(" final")) rest.erase(0, 6);
                             const std::string_view derived = " : public ";
                             if (rest.starts_with(derived))
                                 bases[name] = IdentifierAt(rest, derived.size(), true);
                         });
        }
    }
    std::map<std::string, std::string> components;
    bool grew = true;
    while (grew) {
        grew = false;
        for (const auto& [name, base] : bases) {
            const bool engine_kind =
                base == "platform::Component" || base == "platform::VehicleController";
            if (!components.contains(name) && (engine_kind || components.contains(base))) {
                components[name] = base;
                grew = true;
            }
        }
    }
    return components;
}

// Types that no scene places on purpose, with the reason.
const std::map<std::string, std::string>& DeliberatelyUnplaced() {
    static const std::map<std::string, std::string> reasons = {
        {"TimeSystem",
         "\"no instance is used (the class is declared as a scene component, but nothing is "
         "done through an instance)\""},
        {"LoadScene",
         "the boot scene \"may carry the timed loader\", and \"whether it carries `LoadScene`\" "
         "is left open; ours does not, since \"A player who never answers stays in the boot "
         "scene\" while a timed loader would move on, and the consent screen already loads "
         "index 1 after its wait"},
        {"LevelProperties",
         "it belongs on \"the track object (`Obj` of `LevelData`) of a level of index 30 or "
         "above\", and the game's levels are indices 0 to 29 (\"The stunt mode (mode 0) has 20 "
         "levels; the second mode (mode 1) has 10 levels\")"},
    };
    return reasons;
}

TEST(Composition, EveryComponentTypeOfTheGameIsPlacedBySomeScene) {
    const std::map<std::string, std::string> classes = GameComponentClasses();
    ASSERT_GE(classes.size(), 50u) << "the scan of the game folders found too little";

    testing::EngineFixture fixture;
    platform::Engine& engine = fixture.engine();
    engine.SetBuildList(content::GameBuildList());
    std::set<std::string> placed;
    for (int index = 0; index < static_cast<int>(engine.buildList().size()); ++index) {
        // The gameplay scene builds the chosen level's track only: each level in turn.
        const bool gameplay = index == game::SceneOrder::kGamePlay;
        for (int level = 0; level < (gameplay ? content::LevelFileLoader::kLevelCount : 1);
             ++level) {
            if (gameplay) game::DataStorage::current_level = level;
            engine.LoadSceneImmediately(index);
            for (platform::Component* c : engine.FindObjectsOfType<platform::Component>(true))
                placed.insert(media::TypeName(*c));
        }
    }
    // A base counts as placed through the kinds built on it.
    for (const std::string& name : std::set<std::string>(placed)) {
        for (auto it = classes.find(name); it != classes.end(); it = classes.find(it->second))
            placed.insert(it->second);
    }

    for (const auto& [name, base] : classes) {
        const bool exception = DeliberatelyUnplaced().contains(name);
        EXPECT_TRUE(placed.contains(name) || exception) << name << " is placed by no scene";
        EXPECT_FALSE(placed.contains(name) && exception)
            << name << " is placed now: take it off the list of exceptions";
    }
    for (const auto& [name, reason] : DeliberatelyUnplaced())
        EXPECT_TRUE(classes.contains(name)) << name << " is listed but is no component type";
}

// "Class.member" when `line` defines a static data member at the start of a line of a .cpp file
// ("int DataStorage::current_level = 0;"), else empty.
std::string StaticDefinedBy(const std::string& line) {
    if (line.empty() || !(std::isalpha(static_cast<unsigned char>(line[0])) || line[0] == '_'))
        return {};
    if (line.starts_with("using ") || line.starts_with("namespace ") || !line.ends_with(";"))
        return {};
    const std::size_t end = std::min({line.find('='), line.find('{'), line.find(';')});
    std::string head = line.substr(0, end);
    while (!head.empty() && head.back() == ' ')
        head.pop_back();
    if (head.find('(') != std::string::npos) return {};
    const std::size_t gap = head.find_last_of(" *&");
    if (gap == std::string::npos) return {};
    const std::string name = head.substr(gap + 1);
    const std::size_t colons = name.rfind("::");
    if (colons == std::string::npos || colons == 0) return {};
    const std::string scope = name.substr(0, colons);
    const std::size_t outer = scope.rfind("::");
    const std::string owner = outer == std::string::npos ? scope : scope.substr(outer + 2);
    return owner + "." + name.substr(colons + 2);
}

// Each static data member the game defines, as "Class.member". A static defined in its header
// (inline) is named with the header, so that the test can point at it.
std::set<std::string> GameStaticsInSource() {
    std::set<std::string> names;
    for (const char* folder : kGameFolders) {
        for (const auto& entry : fs::directory_iterator(fs::path(STUNT_SOURCE_DIR) / folder)) {
            const std::string text = ReadText(entry.path());
            std::size_t start = 0;
            for (std::size_t end = text.find('\n'); end != std::string::npos;
                 start = end + 1, end = text.find('\n', start)) {
                const std::string line = text.substr(start, end - start);
                const std::size_t indent = line.find_first_not_of(' ');
                const std::string code = indent == std::string::npos ? "" : line.substr(indent);
                if (entry.path().extension() == ".cpp") {
                    if (std::string name = StaticDefinedBy(line); !name.empty()) names.insert(name);
                } else if ((code.starts_with("static inline ") ||
                            code.starts_with("inline static ")) &&
                           code.find(" const") == std::string::npos &&
                           code.find("constexpr") == std::string::npos &&
                           code.find('(') == std::string::npos) {
                    names.insert(entry.path().filename().string() + ": " + code);
                }
            }
        }
    }
    return names;
}

TEST(Composition, EveryStaticOfTheGameJoinsTheListThatPutsItBack) {
    const std::set<std::string> statics = GameStaticsInSource();
    ASSERT_TRUE(statics.contains("DataStorage.current_level"))
        << "the scan of the game folders found too little";
    for (const std::string& name : statics) {
        EXPECT_NE(platform::StaticRegistry::Find(name), nullptr)
            << name << " is not in its class's StaticRegistry::Join (beside its definition), "
            << "so a test or a fresh run would not put it back";
    }
}

}  // namespace
}  // namespace stunt::app
