#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/media/material.h"
#include "platform/media/widgets.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/scene/routine.h"
#include "platform/scene/static_registry.h"

namespace stunt::game {

// A button that promotes another application with one picture of the downloaded pack and opens
// that application's store page when pressed. A picture's file name is the promoted
// application's identifier plus ".png" or ".jpg".
class CPPlugin : public platform::Component {
  public:
    platform::Ref<platform::RawImage> adImage;     // scene value
    platform::Ref<platform::GameObject> adButton;  // the parent of adImage
    std::vector<std::string> fileNames;
    int random = 0;
    bool filesLoadedAndReady = false;
    // Picks an index from 0 up to, not including, the count (which is above 0). Empty: a
    // generator of the component's own; tests put a fixed source here.
    std::function<int(int count)> randomSource;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    void InitializeImages();
    void GetFileNames();
    void LoadImage();
    platform::TexturePtr LoadTexture(const std::filesystem::path& FilePath);
    platform::Routine ShowButton();
    void ShowAdButton();
    void HideAdButton();
    void OpenURL();

  private:
    // Why the pack cannot be shown yet, if it cannot.
    enum class NotReady { No, NoDownloader, Downloading, SwitchedOff };
    static NotReady PackNotReady();
    void Report(NotReady cause);
    int RandomIndex(int count);

    // The cause reported last, for the whole run: each return to the main menu builds a new
    // button, and one cause is one line however often it opens.
    static NotReady reported_;
    static const platform::StaticRegistry::Join statics_;
};

}  // namespace stunt::game
