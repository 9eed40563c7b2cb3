#pragma once

#include "platform/media/audio_source.h"
#include "platform/scene/scene.h"

namespace stunt::content {

// The objects that live from the first scene to the end of the run: the store object and the
// sound manager with its clips. The boot scene places them so that the loading screen and every
// later scene run with them; the menu scenes place them too, since automation may start in any
// scene, and there the copies remove themselves.
void AddPersistentObjects(platform::Scene& scene);

// An authored sound clip: its name (what the front end plays) and its length.
platform::AudioClipPtr AuthoredClip(const char* name, float seconds);

}  // namespace stunt::content
