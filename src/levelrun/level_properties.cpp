#include "levelrun/level_properties.h"

namespace stunt::game {
namespace {

void Show(const platform::Ref<platform::GameObject>& object, bool show) {
    if (object) object->SetActive(show);
}

}  // namespace

void LevelProperties::SetUpEnv(int i) {
    switch (i) {
        case 2:
            Show(Space, false);
            break;
        case 1:
            Show(Space, true);
            Show(OtherPorps, false);
            break;
        case -1:
            Show(Space, false);
            Show(OtherPorps, false);
            break;
        default:  // the city (0) keeps the props as the scene has them
            break;
    }
}

}  // namespace stunt::game
