#pragma once

#include "content/level_file.h"
#include "platform/media/material.h"
#include "platform/scene/game_object.h"

namespace stunt::content {

// The looks of the track elements, so that each reads at a glance: a chequered arch at the
// finish, glowing gates at the checkpoints, striped floors where the brakes come on, poles at
// the jump ramps, hazard edges on moving ramps, decks, obstacles and blast boards, painted lines
// and a sign at the parking bays, flames at a crash. Visual only: the parts collide with
// nothing. The materials are made once per scene.
class TrackLooks {
  public:
    TrackLooks();

    // On the element's volume object (its centre; the floor is half its height below).
    void Finish(platform::GameObject& volume, const LevelElement& e);
    void BrakeZone(platform::GameObject& volume, const LevelElement& e);
    void Jump(platform::GameObject& volume, const LevelElement& e);
    void Parking(platform::GameObject& volume, const LevelElement& e);
    // On the checkpoint's marker, shown while the checkpoint waits to be passed.
    void Checkpoint(platform::GameObject& marker, const LevelElement& e);
    // On a track piece, in its own unit space: hazard edges, a warning band.
    void HazardEdges(platform::GameObject& piece);
    void WarningBand(platform::GameObject& piece, bool blast);
    // On the hidden flames of a crash, which its controller shows.
    void Flame(platform::GameObject& flame, int index);

  private:
    platform::MaterialPtr chequer_, post_, finish_light_, gate_, gate_glow_, brake_floor_,
        brake_lamp_, jump_flag_, hazard_, danger_, bay_line_, bay_fill_, sign_, flame_;
};

}  // namespace stunt::content
