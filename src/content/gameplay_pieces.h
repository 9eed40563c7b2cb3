#pragma once

#include <vector>

#include "levelrun/ui_obj.h"
#include "platform/media/material.h"
#include "platform/scene/event_list.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace stunt::content {

// The gameplay scene's smaller presentation pieces, placed after its screens are built:
// - the pause screen lays a native ad (placement 1) over its "SponsoredSlot" while it shows
//   (`Test`), and the HUD clears it whenever play goes on (`HideNative`);
// - the complete screen brings its "Celebration" with it and takes it away with its buttons
//   (`CopyActive`);
// - the wrecked notice shakes as it first shows (`CameraShake`);
// - the time-up offer says how much time the video gives, "02:00" (`ShowTime`);
// - the finish beacons take the galaxy look in space and the city look elsewhere as the
//   starting countdown begins (`MaterialsHandling`);
// - "PlayerMarker" stays over the vehicle and stops with it at the finish (`Follow`);
// - the finish beacon turns (`Rotation4`), a crash's flames flicker round (`Rotation2`) and
//   burn out after two seconds (`DestroyEffect`), and the fixed camera point of the jumps carries
//   the authors' rotation marker (`RotaionDebug`): those are placed by the scene's own builder.
class GameplayPieces {
  public:
    static void AddToScreens(platform::GameObject& canvas, const game::UIObj& ui);
    // The finish beacons share `look`: violet in space (the galaxy look),
    // amber elsewhere (the city look), chosen when `level_start` is raised.
    static void AddMarkerLooks(platform::Scene& scene, const platform::MaterialPtr& look,
                               platform::EventList<>& level_start);
    static void AddMarkers(platform::Scene& scene);
};

}  // namespace stunt::content
