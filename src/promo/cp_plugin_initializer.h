#pragma once

#include <filesystem>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/routine.h"
#include "platform/scene/static_registry.h"
#include "promo/update_manager.h"

namespace stunt::game {

// Downloads the promotion pack (a zip of pictures offered under the game's application
// identifier) into the data directory and keeps one instance alive across scene loads.
// Needs the FileSystem, WebDownloader and ZipExtractor services; without one the feature stays off.
class CPPluginInitializer : public platform::Component {
  public:
    // The registered downloader; the promotion button reads the pack's location from it.
    static platform::Ref<CPPluginInitializer> instance;

    platform::Ref<UpdateManager> updateManager;
    std::string bundleID;
    std::string downloadDirectoryPath;  // absolute, ends in "/"
    std::string fileToDownLoadPath;     // the request address
    std::string downloadedFilePath;     // absolute
    bool loadInSequence = false;
    float timeToRecheckInSecondsIfDownloadFails = 60.0f;
    bool downloadedSuccessfully = false;

    void OnCreate() override;
    void OnEnable() override;

    void InitiaLizeDirectories();
    platform::Routine DownloadAndSaveZip(float loadTime);
    void DeleteAndRedownload();

    // The pack's places relative to the data directory, as the file system service takes them.
    static std::filesystem::path PackFolder() { return "CP Plugin"; }
    std::filesystem::path ArchiveFile() const { return PackFolder() / (bundleID + ".zip"); }
    // The archive on disk marks an installed pack.
    bool ArchiveExists() const;

  private:
    bool HasServices();

    std::string server_base_;  // checked once, at creation

    // Its statics, in the process-wide list: a fresh run puts them back.
    static const platform::StaticRegistry::Join statics_;
};

}  // namespace stunt::game
