#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace stunt::platform {
class Collider;
class Engine;
class GameObject;
}  // namespace stunt::platform

namespace stunt::app {

// Finds an object of the loaded scenes the way a script names it:
//  - "Canvas/Panel/PlayButton": names from a root object down, the active scene's roots before
//    the persistent scene's (a leading '/' is allowed); inactive objects are found too;
//  - "PlayButton": the first object of that name, active ones before inactive ones;
//  - "Panel/PlayButton" where no root is called "Panel": from the first object called "Panel"
//    (active ones first) that holds the rest of the path.
// Nullptr when nothing matches.
platform::GameObject* ResolveObjectPath(platform::Engine& engine, std::string_view path);

// The slash-separated names from the object's root down to it.
std::string ObjectPath(const platform::GameObject& object);

// The trigger volumes that the object's colliders (its children's included) are in after the
// last physics step, the object's own volumes left out; one entry per overlap.
std::vector<platform::Collider*> TouchedVolumes(platform::Engine& engine,
                                                platform::GameObject& object);

}  // namespace stunt::app
