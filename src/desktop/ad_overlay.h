#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backends/local_ad_network.h"
#include "platform/scene/math.h"

namespace stunt::platform {
class Engine;
class GameObject;
}  // namespace stunt::platform

namespace stunt::desktop {

class WidgetPainter;

// The local ad network's ads on screen: a full-screen interstitial or rewarded video with its
// countdown and close control over everything, and the banner, native and icon ads over the
// widgets. The network keeps the state; this only shows it and passes on the player's close.
class AdOverlay {
  public:
    // The engine's ad service when it is the local network, else null.
    static backends::LocalAdNetwork* NetworkOf(platform::Engine& engine);

    // ---- where things go, in the logical layout ----
    static platform::Rect BannerRect(backends::BannerPosition position);
    static platform::Rect CloseRect();
    // Over the anchor's own widget; an anchor without one gets the fallback.
    static platform::Rect AnchorRect(const platform::GameObject& anchor,
                                     const platform::Rect& fallback);
    static platform::Rect NativeFallback();
    static platform::Rect IconFallback(std::size_t index);
    // Every banner, native and icon ad shown now, in drawing order.
    static std::vector<platform::Rect> PlacedAds(const backends::LocalAdNetwork& network);

    // Whole seconds left to play, rounded up; 0 once the ad has run its time.
    static int SecondsLeft(const backends::LocalAdNetwork::FullScreenAd& ad, double now);
    static std::string CountdownText(const backends::LocalAdNetwork::FullScreenAd& ad, double now);

    // A press at a logical point: true when an ad takes it (a full-screen ad takes every press;
    // its close control closes it).
    static bool Press(backends::LocalAdNetwork& network, float x, float y);
    // Closes a full-screen ad if one plays; true when it did.
    static bool CloseFullScreen(platform::Engine& engine);

    // `now` is the network's clock (the engine's real time).
    static void DrawAnchored(WidgetPainter& painter, const backends::LocalAdNetwork& network);
    static void DrawFullScreen(WidgetPainter& painter, const backends::LocalAdNetwork& network,
                               double now);
};

}  // namespace stunt::desktop
