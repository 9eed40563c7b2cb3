/*
 * Starts loading the next scene in the build order, then copies the progress to the bar once a
 * frame until the load is done; a missing bar is skipped.
 */
#include "menus/loading_scene.h"

#include "platform/scene/engine.h"

namespace stunt::game {

void LoadingScene::Start() {
    StartRoutine(LoadAsync());
}

platform::Routine LoadingScene::LoadAsync() {
    std::shared_ptr<platform::SceneLoad> load =
        engine().LoadSceneAsync(engine().activeScene().buildIndex() + 1);
    while (true) {
        if (load->isDone) {
            co_await platform::NextFrame{};
            co_return;
        }
        if (FillBar) FillBar->fillAmount = load->progress;
        co_await platform::NextFrame{};
    }
}

}  // namespace stunt::game
