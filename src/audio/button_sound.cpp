#include "audio/button_sound.h"

#include "audio/sound_manager.h"
#include "platform/media/widgets.h"
#include "platform/scene/game_object.h"

namespace stunt::game {

void ButtonSound::Start() {
    auto* button = GetComponent<platform::Button>();
    if (!button) return;
    // The manager is looked up at each click: the kept one outlives every scene's buttons.
    button->onClick.AddListener([] {
        if (SoundManager* manager = SoundManager::Instance()) manager->ButtonPress();
    });
}

}  // namespace stunt::game
