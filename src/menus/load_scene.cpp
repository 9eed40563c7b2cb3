/*
 * Waits in a routine while the game keeps running, then loads a fixed build index, independent of
 * the active scene.
 */
#include "menus/load_scene.h"

#include "menus/scene_order.h"
#include "platform/scene/engine.h"

namespace stunt::game {

void LoadScene::LoadNextScene() {
    StartRoutine(LoadSceneNew());
}

platform::Routine LoadScene::LoadSceneNew() {
    co_await platform::WaitForSeconds{kWaitSeconds};
    engine().LoadScene(SceneOrder::kLoading);
}

}  // namespace stunt::game
