/*
 * Fetches the promotion pack as a zip, unpacks it into the data directory and keeps one registered
 * downloader across scenes. Creation checks the identifier, the services and the server address;
 * an empty bundleID afterwards marks the feature as off. Enabling either asks the update manager
 * for its age check, when the archive is already on disk, or starts the download routine. That
 * routine schedules itself again after a failed request, and DeleteAndRedownload starts it afresh
 * after clearing the old pack.
 */
#include "promo/cp_plugin_initializer.h"

#include <fmt/format.h>

#include "platform/scene/engine.h"
#include "platform/services/file_system.h"
#include "platform/services/web_request_awaiter.h"
#include "platform/services/zip_extractor.h"
#include "promo/promo_addresses.h"

namespace stunt::game {

platform::Ref<CPPluginInitializer> CPPluginInitializer::instance;

const platform::StaticRegistry::Join CPPluginInitializer::statics_{
    {"CPPluginInitializer.instance", instance},
};

// Stops at the first missing service, so the log names one even when several are absent.
bool CPPluginInitializer::HasServices() {
    const char* missing = nullptr;
    if (!engine().Get<platform::FileSystem>()) {
        missing = "file system";
    } else if (!engine().Get<platform::WebDownloader>()) {
        missing = "web downloader";
    } else if (!engine().Get<platform::ZipExtractor>()) {
        missing = "zip extractor";
    }
    if (missing)
        engine().log().Error(fmt::format("Cross-promotion is off: no {} service", missing));
    return missing == nullptr;
}

void CPPluginInitializer::OnCreate() {
    bundleID = engine().device().applicationIdentifier();
    if (bundleID.empty()) {
        engine().log().Info("Please provice bundle id");
        return;
    }
    // The identifier names a file and a path segment of the request: nothing else may pass.
    if (!PromoAddresses::IsPlainIdentifier(bundleID)) {
        bundleID.clear();
        engine().log().Error(
            "Cross-promotion is off: the application identifier is not a plain name");
        return;
    }
    std::optional<std::string> server;
    // The services are tested first: with one missing, the server setting is not read and only one
    // error is logged.
    if (!HasServices() ||
        !(server = PromoAddresses::ServerBase(engine().settings(), engine().log()))) {
        bundleID.clear();
        return;
    }
    server_base_ = std::move(*server);
    updateManager = GetComponent<UpdateManager>();
    if (instance) {
        // The scene was entered again; the first downloader keeps the pack to itself.
        engine().Destroy(gameObject());
        return;
    }
    // Reached only with a plain identifier, all services and a server address, so a component
    // refused above is never registered here. OnEnable compares against this value to decide
    // whether it may go on.
    instance = this;
    InitiaLizeDirectories();
    engine().MarkPersistent(gameObject());
}

void CPPluginInitializer::OnEnable() {
    // A duplicate marked for destruction, or a component refused at creation, stops here and
    // starts no download.
    if (instance.get() != this) return;
    InitiaLizeDirectories();
    if (bundleID.empty()) return;
    if (ArchiveExists()) {
        if (updateManager) {
            updateManager->CheckForDayUpdate();
        } else {
            engine().log().Error("CP Plugin has no UpdateManager: the weekly refresh is off");
        }
    } else {
        StartRoutine(DownloadAndSaveZip(0));
    }
}

bool CPPluginInitializer::ArchiveExists() const {
    platform::FileSystem* files = engine().Get<platform::FileSystem>();
    return files && !bundleID.empty() && files->Exists(ArchiveFile());
}

// Can run repeatedly, since it derives the same paths from the same identifier;
// DeleteAndRedownload relies on this to bring the folder back. For the identifier
// "com.example.game" the request address is the server base followed by "com.example.game.zip".
void CPPluginInitializer::InitiaLizeDirectories() {
    platform::FileSystem* files = engine().Get<platform::FileSystem>();
    if (!files || bundleID.empty()) return;
    files->CreateDirectories(PackFolder());
    downloadDirectoryPath = (files->Root() / PackFolder()).string() + "/";
    fileToDownLoadPath = server_base_ + bundleID + ".zip";
    downloadedFilePath = downloadDirectoryPath + bundleID + ".zip";
}

platform::Routine CPPluginInitializer::DownloadAndSaveZip(float loadTime) {
    co_await platform::WaitForSeconds{loadTime};
    // Services are looked up after the wait rather than held across it.
    platform::FileSystem* files = engine().Get<platform::FileSystem>();
    platform::WebDownloader* web = engine().Get<platform::WebDownloader>();
    if (!files || !web || bundleID.empty()) co_return;
    // The file system service takes paths relative to the data directory, while the downloader and
    // the extractor are given the resolved ones.
    std::optional<std::filesystem::path> archive = files->Resolve(ArchiveFile());
    std::optional<std::filesystem::path> folder = files->Resolve(PackFolder());
    if (!archive || !folder) co_return;  // the file system wrote why

    platform::WebRequest request;
    request.url = fileToDownLoadPath;
    // The downloader replaces the file only once the whole body has arrived.
    request.destination = *archive;
    platform::WebResult result = co_await platform::WebRequestAwaiter(*web, std::move(request));
    if (!result.ok) {
        engine().log().Error(result.error);
        // Starts a new routine that waits first, 60 seconds by default, and ends this one. The
        // number of tries has no limit.
        StartRoutine(DownloadAndSaveZip(timeToRecheckInSecondsIfDownloadFails));
        co_return;
    }

    platform::ZipExtractor* zip = engine().Get<platform::ZipExtractor>();
    platform::ExtractResult extracted =
        zip ? zip->ExtractTopLevelFiles(*archive, *folder) : platform::ExtractResult{};
    if (!extracted.ok) {
        // A refused archive must not count as an installed pack: drop it so the next start
        // fetches the pack again instead of waiting for the weekly refresh.
        engine().log().Error("Promotion pack refused: " +
                             (zip ? extracted.error : std::string("no zip extractor")));
        files->Remove(ArchiveFile());
        co_return;
    }
    // Set only once extraction has succeeded; the promotion button accepts either this flag or an
    // archive on disk.
    downloadedSuccessfully = true;
}

void CPPluginInitializer::DeleteAndRedownload() {
    platform::FileSystem* files = engine().Get<platform::FileSystem>();
    if (files && ArchiveExists()) {
        files->Remove(PackFolder());
        // The folder was just removed and must exist again before the download writes its archive
        // there.
        InitiaLizeDirectories();
    }
    StartRoutine(DownloadAndSaveZip(0));
}

}  // namespace stunt::game
