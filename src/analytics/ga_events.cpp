/*
 * Sends analytics events named after scene, panel and button. An object with a Button reports
 * clicks; one without reports its own opening and closing as a panel. GetEventString builds the
 * common stem, the callers add the suffix, and buttons take their panel name from the nearest
 * ancestor carrying this component.
 */
#include "analytics/ga_events.h"

#include <algorithm>

#include "analytics/analytics_event.h"
#include "platform/media/widgets.h"
#include "platform/scene/engine.h"

namespace stunt::game {

void GAEvents::SetConstantString() {
    OpenString = "Opn";
    closeString = "cls";
    clickString = "BT";
}

bool GAEvents::HasButton() const {
    return GetComponent<platform::Button>() != nullptr;
}

void GAEvents::OnEnable() {
    // The suffixes must be set before an event is sent, since the handlers append them to the
    // stem.
    SetConstantString();
    if (auto* button = GetComponent<platform::Button>()) {
        // Added at every enabling and never removed, so n enablings give n events per click.
        platform::Ref<GAEvents> self(this);
        button->onClick.AddListener([self] {
            if (self) self->ButtonEvent();
        });
        return;
    }
    LogAnalyticsEvent(engine(), GetEventString() + OpenString);
}

void GAEvents::OnDisable() {
    if (HasButton()) return;
    LogAnalyticsEvent(engine(), GetEventString() + closeString);
}

void GAEvents::ButtonEvent() {
    LogAnalyticsEvent(engine(), GetEventString() + clickString);
    engine().log().Info(GetEventString());
}

platform::GameObject* GAEvents::getParent(platform::Transform& node) {
    // Starts at the parent, so a button never finds its own component; the nearest match wins.
    for (platform::Transform* t = node.parent(); t; t = t->parent()) {
        if (t->gameObject().GetComponent<GAEvents>()) return &t->gameObject();
    }
    return nullptr;
}

// Besides returning the stem, each call refreshes TempPanelname, which buttons below this object
// read.
std::string GAEvents::GetEventString() {
    const std::string scene = customSceen ? CustomSceenName : engine().activeScene().name();
    const std::string button = customButton ? customButtonName : gameObject().name();
    std::string panel;
    std::string stem;
    if (HasButton()) {
        if (customPanel) {
            panel = customPanelName;
        } else if (platform::GameObject* ancestor = getParent(transform())) {
            // This is the name the ancestor stored when it last built its own stem, so the
            // ancestor has to have done so before the button's event.
            panel = ancestor->GetComponent<GAEvents>()->TempPanelname;
        } else {
            panel = "MS";
        }
        stem = scene + "_" + panel + "_" + button + "_";
    } else {
        if (customPanel) {
            // Matches anywhere in the name and respects case: "Main Canvas" gives "MS", while
            // "canvas" keeps its own name.
            panel = customPanelName;
        } else if (gameObject().name().find("Canvas") != std::string::npos) {
            panel = "MS";
        } else {
            panel = gameObject().name();
        }
        stem = scene + "_" + panel + "_";
    }
    TempPanelname = panel;
    EventString = stem;
    // Only the returned stem loses its spaces; EventString keeps them. Scene "Level 1", panel
    // "Shop" and button "Buy Car" return "Level1_Shop_BuyCar_", and a click then sends
    // "Level1_Shop_BuyCar_BT".
    stem.erase(std::remove(stem.begin(), stem.end(), ' '), stem.end());
    return stem;
}

}  // namespace stunt::game
