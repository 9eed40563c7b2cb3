// What platform/media owns: the presentation state the engine keeps and a front end draws
// (widgets, materials, textures, cameras, renderers, audio sources and clips, animators and
// motion clips). Headless runs keep and expose this state; they draw nothing.
#pragma once

#include <string>

#include "platform/media/material.h"
#include "platform/scene/component.h"
#include "platform/scene/event_list.h"
#include "platform/scene/math.h"

namespace stunt::platform {

// Base of the on-screen widgets: a rectangle in the 16:9 logical layout (1920 x 1080).
class Widget : public Component {
  public:
    using ListedAs = Widget;  // the window's widget layer reads every widget each frame

    Rect rect;
};

class Text : public Widget {
  public:
    std::string text;
    Color color{};
    int fontSize = 40;
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

// A sprite picture; a filled image shows only `fillAmount` (0 to 1) of itself.
class Image : public Widget {
  public:
    std::string sprite;
    Color color{};
    bool filled = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;
};

// A texture shown as it is (downloaded pictures, previews).
class RawImage : public Widget {
  public:
    TexturePtr texture;
    Color color{};
};

// A button raises its click list when pressed while interactable and active.
class Button : public Widget {
  public:
    bool interactable = true;
    EventList<> onClick;
    // What a tap does: false (and nothing happens) when the button cannot be pressed now.
    bool Press();
    bool CanPress() const { return interactable && isActiveAndEnabled(); }
};

// A slider between minValue and maxValue; setting the value raises onValueChanged.
class Slider : public Widget {
  public:
    float minValue = 0;
    float maxValue = 1;
    bool interactable = true;
    EventList<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v);
    // Changes the value without raising the event (authoring, loading).
    void SetValueWithoutNotify(float v);

  private:
    float Clamp(float v) const;
    float value_ = 0;
};

class Toggle : public Widget {
  public:
    bool interactable = true;
    EventList<bool> onValueChanged;

    bool isOn() const { return is_on_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { is_on_ = on; }

  private:
    bool is_on_ = false;
};

}  // namespace stunt::platform
