#include "track/help_things.h"

#include <cstddef>

#include "platform/scene/engine.h"

namespace stunt::game {

platform::Ref<HelpThings> HelpThings::instance;

const platform::StaticRegistry::Join HelpThings::statics_{
    {"HelpThings.instance", instance},
};

HelpThings* HelpThings::Instance() {
    return platform::CachedInstance(instance);
}

void HelpThings::ActivateHelp(int action) {
    for (std::size_t i = 0; i < HelpObj.size(); ++i) {
        if (HelpObj[i]) HelpObj[i]->SetActive(action >= 0 && static_cast<std::size_t>(action) == i);
    }
}

void HelpThings::Update() {
    // Every frame, so that at stage None no event can leave a hint up.
    if (HelpStage == Stage::None) ActivateHelp(-1);
}

}  // namespace stunt::game
