/*
 * Draws the local network's ads over the game and decides which presses they take. Drawing and
 * press handling get their rectangles from the same helpers, so an ad is hit where it is seen. Ad
 * state stays in the network: the code here reads it and changes it only by closing the
 * full-screen ad. While such an ad is up it takes every press, and only otherwise are the banner,
 * native and icon ads tested.
 */
#include "desktop/ad_overlay.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "desktop/widget_draw.h"
#include "platform/media/widgets.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace stunt::desktop {

using backends::AdKind;
using backends::LocalAdNetwork;
using platform::Color;
using platform::Rect;

namespace {

// Rectangles hold their centre and size in a 1920 x 1080 layout, so this one spans 0 to 1920 and 0
// to 1080.
constexpr Rect kFullLayout{960, 540, 1920, 1080};
constexpr Rect kAdCard{960, 520, 1400, 760};

// A placement's ads keep one colour, so players can tell them apart.
Color PlacementColor(int placement) {
    return SpriteColor("ad placement " + std::to_string(placement));
}

void DrawAdCard(WidgetPainter& painter, const Rect& rect, int placement, const char* title) {
    painter.Block(rect, PlacementColor(placement), 10);
    painter.Frame(rect, {1, 1, 1, 0.8f}, 3, 10);
    // The text takes 35% of the card's height within 16 to 48: a banner 90 high gets 31.5, an icon
    // 160 high would get 56 and is held at 48.
    painter.Label(title, {rect.x, rect.y, rect.width - 20, rect.height},
                  std::clamp(rect.height * 0.35f, 16.0f, 48.0f), {1, 1, 1, 1});
}

}  // namespace

LocalAdNetwork* AdOverlay::NetworkOf(platform::Engine& engine) {
    // Gives null when the engine's ads service is of another kind, so callers must test the
    // result.
    return dynamic_cast<LocalAdNetwork*>(engine.Get<platform::Ads>());
}

Rect AdOverlay::BannerRect(backends::BannerPosition position) {
    // A leaderboard banner (728 x 90) in the middle: clear of the wheel and the pedals.
    return {960, position == backends::BannerPosition::Top ? 45.0f : 1035.0f, 728, 90};
}

Rect AdOverlay::CloseRect() {
    return {1780, 110, 100, 100};
}

// An anchor without a widget has no layout rectangle, so its ad goes to the fallback place.
Rect AdOverlay::AnchorRect(const platform::GameObject& anchor, const Rect& fallback) {
    const auto* widget = anchor.GetComponent<platform::Widget>();
    return widget ? widget->rect : fallback;
}

Rect AdOverlay::NativeFallback() {
    return {960, 720, 800, 160};
}

Rect AdOverlay::IconFallback(std::size_t index) {
    // Steps of 190 leave 30 between icons 160 high: the first is centred at 320, the second at
    // 510.
    return {220, 320 + 190.0f * static_cast<float>(index), 160, 160};
}

// Must list the same rectangles as DrawAnchored, or presses would miss a visible ad. The icon
// index counts anchored icons too, so both methods give an icon the same fallback place.
std::vector<Rect> AdOverlay::PlacedAds(const LocalAdNetwork& network) {
    std::vector<Rect> rects;
    if (network.bannerPlacement()) rects.push_back(BannerRect(network.bannerPosition()));
    for (const auto& ad : network.NativeAds())
        rects.push_back(AnchorRect(*ad.anchor, NativeFallback()));
    const auto icons = network.IconAds();
    for (std::size_t i = 0; i < icons.size(); ++i)
        rects.push_back(AnchorRect(*icons[i].anchor, IconFallback(i)));
    return rects;
}

int AdOverlay::SecondsLeft(const LocalAdNetwork::FullScreenAd& ad, double now) {
    const double left = ad.started + ad.duration - now;
    // Rounds up, so 4.2 s left shows 5 and 0 appears only at the end. Taking off 1e-9 absorbs
    // rounding noise: 3.0000000001 shows 3, not 4.
    return left > 0 ? static_cast<int>(std::ceil(left - 1e-9)) : 0;
}

std::string AdOverlay::CountdownText(const LocalAdNetwork::FullScreenAd& ad, double now) {
    const int left = SecondsLeft(ad, now);
    if (ad.kind == AdKind::Rewarded)
        return left > 0 ? fmt::format("Reward in {} s - closing now gives no reward", left)
                        : "Reward earned";
    return left > 0 ? fmt::format("Ad ends in {} s", left) : "Ad over";
}

// Returns whether an ad took the press. A full-screen ad takes even those that miss its close
// button, and the button works before the countdown ends; a press on a placed ad is taken with no
// further effect here.
bool AdOverlay::Press(LocalAdNetwork& network, float x, float y) {
    if (network.fullScreenAd()) {
        if (RectContains(CloseRect(), x, y)) network.CloseFullScreenAd();
        return true;
    }
    const std::vector<Rect> placed = PlacedAds(network);
    return std::any_of(placed.begin(), placed.end(),
                       [&](const Rect& r) { return RectContains(r, x, y); });
}

bool AdOverlay::CloseFullScreen(platform::Engine& engine) {
    LocalAdNetwork* network = NetworkOf(engine);
    // False tells the caller that there was no ad to close, so the request can serve another
    // purpose.
    if (!network || !network->fullScreenAd()) return false;
    network->CloseFullScreenAd();
    return true;
}

void AdOverlay::DrawAnchored(WidgetPainter& painter, const LocalAdNetwork& network) {
    if (auto banner = network.bannerPlacement())
        DrawAdCard(painter, BannerRect(network.bannerPosition()), *banner, "Ad - banner");
    for (const auto& ad : network.NativeAds())
        DrawAdCard(painter, AnchorRect(*ad.anchor, NativeFallback()), ad.placement,
                   "Sponsored - a game you may like");
    const auto icons = network.IconAds();
    for (std::size_t i = 0; i < icons.size(); ++i)
        DrawAdCard(painter, AnchorRect(*icons[i].anchor, IconFallback(i)), icons[i].placement,
                   "Ad");
}

// Paints back to front: the dark backdrop, the card, its texts and progress bar, then the close
// button. An ad with no duration counts as fully played, which also avoids a division by zero.
void AdOverlay::DrawFullScreen(WidgetPainter& painter, const LocalAdNetwork& network, double now) {
    const auto& ad = network.fullScreenAd();
    if (!ad) return;
    const bool rewarded = ad->kind == AdKind::Rewarded;
    painter.Block(kFullLayout, {0.02f, 0.02f, 0.04f, 0.94f}, 0);
    DrawAdCard(painter, kAdCard, ad->placement, rewarded ? "Rewarded video" : "Advertisement");
    if (rewarded) painter.Sprite("video_marker", {960, 330, 180, 180}, {1, 1, 1, 1});
    painter.Label(fmt::format("Placement {}", ad->placement), {960, 800, 800, 50}, 36,
                  {0.8f, 0.8f, 0.8f, 1});
    painter.Label(CountdownText(*ad, now), {960, 960, 1600, 60}, 44, {1, 1, 1, 1});
    // How far the ad has played.
    const float played =
        ad->duration > 0 ? platform::Clamp01(static_cast<float>((now - ad->started) / ad->duration))
                         : 1.0f;
    painter.Block({960, 1040, 1600, 16}, {0.2f, 0.2f, 0.25f, 1}, 8);
    // The centre moves with the width to keep the left edge at 160: half played gives centre 560
    // and width 800, so 160 to 960 of a track that ends at 1760.
    painter.Block({160 + 800 * played, 1040, 1600 * played, 16}, {1, 0.8f, 0.2f, 1}, 8);
    // Press tests this whole square, so its corners outside the drawn disc also close the ad.
    const Rect close = CloseRect();
    painter.Disc({close.x, close.y}, close.width * 0.5f, {0, 0, 0, 0.7f});
    painter.Ring({close.x, close.y}, close.width * 0.5f, {1, 1, 1, 0.9f}, 4);
    painter.Label("X", close, 56, {1, 1, 1, 1});
}

}  // namespace stunt::desktop
