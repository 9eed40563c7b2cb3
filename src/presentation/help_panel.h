#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

namespace stunt::game {

// Help pages leafed through with left and right buttons, round and round.
class HelpPanel : public platform::Component {
  public:
    std::vector<platform::Ref<platform::GameObject>> panels;  // the pages
    int index = 0;                                            // the page shown

    void Left();
    void Right();
    // The panel reopens on the page it was closed on.
    void Close();

  private:
    void Show(int page, bool show);
};

}  // namespace stunt::game
