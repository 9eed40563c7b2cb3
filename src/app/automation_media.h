#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace stunt::platform {
class Component;
class GameObject;
class Material;
}  // namespace stunt::platform

// What the front end would draw and play, read from the engine's state for scripts.
namespace stunt::app::media {

// Adds the fields of the object's own camera, renderer, audio source, animator and picture to
// a `get` answer.
void AddFields(const platform::GameObject& object, nlohmann::json& reply);
// A material: name, shader, its texture properties (texture names, null when unset) and its
// float properties.
nlohmann::json MaterialJson(const platform::Material& material);
// The class name of a component without its namespaces ("CPPlugin", "Button").
std::string TypeName(const platform::Component& component);

}  // namespace stunt::app::media
