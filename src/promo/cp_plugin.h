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
    int RandomIndex(int count);
};

}  // namespace stunt::game
