/*
 * Fills an engine with its services in one fixed sequence and offers the command-line options that
 * supply the paths for it. Settings are laid down first; storage, reporting, ads, daily rewards,
 * web and physics follow, with the engine's log and the data folder handed to the services that
 * take them. The same ServiceOptions steer the variations: for_automation swaps in a recording
 * analytics wrapper and address opener, and a seed fixes the random draws.
 */
#include "app/app_services.h"

#include <CLI/CLI.hpp>

#include <system_error>

#include "app/analytics_tap.h"
#include "app/command_line.h"
#include "backends/image_decoders.h"
#include "backends/libzip_extractor.h"
#include "backends/local_ad_network.h"
#include "backends/local_analytics.h"
#include "backends/local_daily_reward_calendar.h"
#include "backends/local_file_system.h"
#include "backends/local_notifications.h"
#include "backends/local_social.h"
#include "backends/settings_file.h"
#include "backends/sqlite_preference_store.h"
#include "content/game_identity.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_random.h"
#include "platform/services/data_directory.h"
#include "platform/services/url_opener.h"
#include "platform/services/web_downloader.h"

namespace stunt::app {
namespace {

// Saved progress and the local services' files, all under the data folder.
void InstallStorage(platform::Engine& engine, const std::filesystem::path& dir) {
    platform::Log& log = engine.log();
    std::error_code error;
    // The error_code form reports a failure instead of throwing, so a folder that cannot be made
    // is logged and the installation goes on.
    std::filesystem::create_directories(dir, error);
    if (error) log.Error("Cannot create the data folder " + dir.string() + ": " + error.message());
    engine.SetPreferences(
        std::make_unique<backends::SqlitePreferenceStore>(dir / "preferences.db", log));
    auto& files =
        engine.Set<platform::FileSystem>(std::make_unique<backends::LocalFileSystem>(dir, log));
    // The engine does not know this service: the writes that waited go out from a hook.
    engine.AddEndOfFrameHook([&engine, &files] {
        // The hook keeps a reference to the file system made here. Comparing addresses first means
        // it is used only while the engine still holds that very object, not after another one has
        // been set in its place.
        if (engine.Get<platform::FileSystem>() == &files) files.EndFrame();
    });
}

// Analytics, social, notifications: the platform services that report on their own.
void InstallReporting(platform::Engine& engine, const ServiceOptions& options) {
    platform::Log& log = engine.log();
    const std::filesystem::path& dir = options.data_directory;
    backends::LocalAnalytics::Settings analytics_settings;
    analytics_settings.data_directory = dir;
    auto analytics =
        std::make_unique<backends::LocalAnalytics>(analytics_settings, engine.mainThread(), log);
    // The tap takes ownership of the local analytics, so the engine ends up with one analytics
    // object either way and the local one still receives the events.
    if (options.for_automation) {
        engine.SetAnalytics(std::make_unique<AnalyticsTap>(std::move(analytics)));
    } else {
        engine.SetAnalytics(std::move(analytics));
    }

    backends::LocalSocial::Settings social_settings;
    social_settings.data_directory = dir;
    engine.SetSocial(
        std::make_unique<backends::LocalSocial>(social_settings, engine.mainThread(), log));

    backends::LocalNotifications::Settings notification_settings;
    notification_settings.data_directory = dir;
    auto& notifications = engine.Set<platform::Notifications>(
        std::make_unique<backends::LocalNotifications>(notification_settings, log));
    // The engine does not know this service: its retries of failed writes run from a hook.
    engine.AddEndOfFrameHook([&engine, &notifications] {
        // As with the file system, the captured reference is used only while this object is the
        // installed one.
        if (engine.Get<platform::Notifications>() == &notifications) notifications.EndFrame();
    });
}

// The outside world: the web (pack downloads and the addresses the game opens), archives and
// pictures from it.
void InstallWeb(platform::Engine& engine, const ServiceOptions& options) {
    platform::Log& log = engine.log();
    engine.Set<platform::WebDownloader>(MakeWebDownloader(engine));
    engine.Set<platform::ZipExtractor>(std::make_unique<backends::LibzipExtractor>(log));
    engine.Set<platform::ImageDecoder>(std::make_unique<backends::ImageDecoders>(log));
    if (options.for_automation) {
        engine.SetUrlOpener(std::make_unique<platform::RecordingUrlOpener>());
    } else {
        engine.SetUrlOpener(MakeUrlOpener(engine));
    }
}

}  // namespace

void InstallServices(platform::Engine& engine, const ServiceOptions& options) {
    // Defaults go in before the file is read, so that the file's values are laid over them and not
    // the other way round.
    backends::LocalAdNetwork::AddDefaultSettings(engine.settings());
    if (!options.settings_file.empty())
        backends::LoadSettingsFile(options.settings_file, engine.settings(), engine.log());

    InstallStorage(engine, options.data_directory);
    InstallReporting(engine, options);
    backends::LocalAdNetwork& ads = backends::LocalAdNetwork::Install(engine);
    // The optional itself is tested, not its value, so 0 is a seed like any other. With a seed of
    // 7 the ad network and the game's random source both start from 7; without one, neither is
    // seeded here.
    if (options.seed) {
        ads.SetRandomSeed(*options.seed);
        platform::GameRandom::Of(engine).Seed(*options.seed);
    }
    backends::LocalDailyRewardCalendar::Install(engine);
    InstallWeb(engine, options);
    platform::PhysicsWorld::Ensure(engine);
}

void AddServiceOptions(CLI::App& cli, std::string& data_dir, std::string& settings_file) {
    const std::string_view folder = content::GameFolder();
    // A folder the caller has already filled in is kept. The string is set before the option is
    // registered, so it stands as the default when --data-dir is not given.
    if (data_dir.empty()) data_dir = platform::DefaultDataDirectory(folder).string();
    // The user's own settings, when there are any; a missing default file is no error.
    const std::filesystem::path user_settings =
        platform::DefaultConfigDirectory(folder) / "settings.json";
    // Passing an error code makes the file check answer false, not throw, when the path cannot be
    // examined.
    std::error_code ignored;
    if (settings_file.empty() && std::filesystem::is_regular_file(user_settings, ignored))
        settings_file = user_settings.string();
    // CLI11 writes the parsed values straight into these two strings, so both must outlive the
    // parsing of the command line.
    cli.add_option("--data-dir", data_dir, "Folder for the saved progress and the log")
        ->type_name("FOLDER")
        ->check(CLI::Validator(CheckDataFolder, ""));
    cli.add_option("--settings", settings_file, "Settings file (JSON) over the built-in defaults")
        ->type_name("FILE")
        ->check(CLI::Validator(CheckReadableFile, ""));
}

}  // namespace stunt::app
