#pragma once

#include <cstddef>
#include <vector>

#include "platform/media/widgets.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

namespace stunt::platform {
class Engine;
}

namespace stunt::game {

// Small steps the selection screens share. Each one tolerates an empty reference, and At()
// a position beyond the list, so a stored choice outside the screen's buttons touches nothing.

template <class T>
platform::Ref<T> At(const std::vector<platform::Ref<T>>& list, std::size_t i) {
    return i < list.size() ? list[i] : platform::Ref<T>();
}

inline void SetShown(const platform::Ref<platform::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// Shows or hides the scene object that carries the component.
template <class T>
void SetShown(const platform::Ref<T>& component, bool shown) {
    if (component) component->gameObject().SetActive(shown);
}

inline void SetInteractable(const platform::Ref<platform::Button>& button, bool interactable) {
    if (button) button->interactable = interactable;
}

// Loads the scene `offset` places from the active one in the build order.
void LoadRelative(platform::Engine& engine, int offset);

// Hides the menus' native ads (placements 1, 4, 5): the main menu at its start and on its
// deactivatenative call, the selection screens for any an earlier screen left.
void HideMenuNativeAds(platform::Engine& engine);

}  // namespace stunt::game
