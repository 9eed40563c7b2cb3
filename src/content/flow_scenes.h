#pragma once

#include "platform/scene/scene.h"

namespace stunt::content {

// The authored boot and loading scenes, which lead from the start of the app to the main menu.
class FlowScenes {
  public:
    // The store object and the sound manager (both kept for the whole run), the promotion
    // pack's downloader, the studio's splash (`Splash`), the ad start-up listener, then the
    // consent screen with its agree, decline and privacy controls. It carries no timed loader
    // (`LoadScene`): the consent screen moves on by itself once answered.
    static void BuildBoot(platform::Scene& scene);
    // The loading screen: a picture of play (`Demo`), a spinning wheel (`Rotation`), a fill bar
    // and the loader of the main menu behind it.
    static void BuildLoading(platform::Scene& scene);
};

}  // namespace stunt::content
