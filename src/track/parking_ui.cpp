#include "track/parking_ui.h"

#include <algorithm>

#include "core/data_storage.h"
#include "levelrun/main_script.h"
#include "platform/scene/engine.h"

namespace stunt::game {

void ParkingUI::OnEnable() {
    fillValue = 0;
    if (LoadingBar) LoadingBar->fillAmount = 0;
}

void ParkingUI::Update() {
    if (fillValue <= 1) {
        // Scaled frame time: a pause holds the bar.
        fillValue += engine().time().deltaTime() / kFillSeconds;
        if (LoadingBar) LoadingBar->fillAmount = std::clamp(fillValue, 0.0f, 1.0f);
        return;
    }
    if (DataStorage::level_complete) return;
    MainScript* main = MainScript::Instance();
    // One ending per run: a run that failed on an earlier frame (the clock ran out as the bar
    // filled) is not also completed; the full bar waits for a second chance.
    if (main && !main->MayComplete()) return;
    if (main) {
        main->OnLevelComplete(kCompleteDelay);
        // On the controller, so that the glide outlives this widget.
        main->StartRoutine(main->stairsFinish());
    }
    if (ParkingPointer) ParkingPointer->SetActive(false);
    gameObject().SetActive(false);
}

}  // namespace stunt::game
