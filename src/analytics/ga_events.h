#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

namespace stunt::game {

// Reports a panel's opening and closing, or a button's clicks, under a name composed from the
// scene, the panel and the button.
class GAEvents : public platform::Component {
  public:
    bool customSceen = false;
    std::string CustomSceenName;
    bool customPanel = false;
    std::string customPanelName;
    bool customButton = false;
    std::string customButtonName;
    std::string EventString;
    std::string TempPanelname;
    std::string OpenString;
    std::string closeString;
    std::string clickString;

    void OnEnable() override;
    void OnDisable() override;

    void SetConstantString();
    void ButtonEvent();
    std::string GetEventString();
    // The nearest ancestor of `node` (not `node` itself) that carries a GAEvents.
    static platform::GameObject* getParent(platform::Transform& node);

  private:
    bool HasButton() const;
};

}  // namespace stunt::game
