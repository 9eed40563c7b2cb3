#pragma once

#include "platform/media/widgets.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace stunt::content {

// The cross-promotion as the scenes carry it.
class PromotionBuilder {
  public:
    // The boot scene's downloader: it fetches the pack on a first start (the pack server and
    // the application identifier come from the settings and the device), refreshes it weekly
    // through its update manager, and keeps itself alive for the rest of the run. Pictures are
    // shown in turn.
    static void AddDownloader(platform::Scene& scene);
    // A promotion button under `parent`: hidden until the pack has a picture for it, then the
    // picture of the next promoted game, which opens that game's store page when tapped.
    static void AddButton(platform::GameObject& parent, platform::Rect rect);
};

// Names under which the builder puts what tests and tools look for.
inline constexpr const char* kPromotionObject =
    "CrossPromotion";  // parent/CrossPromotion/AdButton/AdImage

}  // namespace stunt::content
