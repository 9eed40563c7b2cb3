#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/scene/static_registry.h"
#include "track/stage.h"

namespace stunt::game {

// The hint board of the gameplay scene: at most one of its hints is shown, chosen by scene
// events; at stage None every hint stays hidden.
class HelpThings : public platform::Component {
  public:
    static platform::Ref<HelpThings> instance;

    Stage HelpStage = Stage::None;
    std::vector<platform::Ref<platform::GameObject>> HelpObj;  // the hints, by index
    platform::Ref<platform::GameObject> HelpPanel;             // scene wiring only

    // The cached board, or the first one of the loaded scenes.
    static HelpThings* Instance();

    // Shows hint `action` and hides the others; an index outside the list hides them all.
    void ActivateHelp(int action);
    void Update() override;

  private:
    // Its statics, in the process-wide list: a fresh run puts them back.
    static const platform::StaticRegistry::Join statics_;
};

}  // namespace stunt::game
