#pragma once
// The toolkit's button. An inactive button greys out and stops reacting: it
// switches off the colliders of its object, so taps no longer reach it. The
// sprite names say what it shows in each state; a tap sends the methods bound
// to `onClick` in scene data (as in "onClick": [{"target": {"ref": "Dialog"},
// "method": "Buy"}]).
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/EventBinding.h"

namespace platform {

class Button : public Component {
  HV_COMPONENT(Button, Component)
 public:
  static void Describe(TypeBuilder<Button>& t) {
    t.Field("isEnabled", &Button::isEnabled_)
        .Field("normalSprite", &Button::normalSprite)
        .Field("hoverSprite", &Button::hoverSprite)
        .Field("pressedSprite", &Button::pressedSprite)
        .Field("disabledSprite", &Button::disabledSprite)
        .Field("onClick", &Button::onClick)
        .Message("OnClick", &Button::OnClick);
  }
  std::string normalSprite, hoverSprite, pressedSprite, disabledSprite;
  std::vector<EventBinding> onClick;

  bool IsEnabled() const { return isEnabled_; }
  void SetIsEnabled(bool enabled);

 private:
  void OnClick() { InvokeAll(onClick); }

  bool isEnabled_ = true;
};

}  // namespace platform
