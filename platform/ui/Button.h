#pragma once
// The toolkit's button. An inactive button greys out and stops reacting: it
// switches off the colliders of its object, so taps no longer reach it. The
// sprite names say what it shows in each state.
#include <string>

#include "platform/core/Core.h"

namespace platform {

class Button : public Component {
  HV_COMPONENT(Button, Component)
 public:
  static void Describe(TypeBuilder<Button>& t) {
    t.Field("isEnabled", &Button::isEnabled_)
        .Field("normalSprite", &Button::normalSprite)
        .Field("hoverSprite", &Button::hoverSprite)
        .Field("pressedSprite", &Button::pressedSprite)
        .Field("disabledSprite", &Button::disabledSprite);
  }
  std::string normalSprite, hoverSprite, pressedSprite, disabledSprite;

  bool IsEnabled() const { return isEnabled_; }
  void SetIsEnabled(bool enabled);

 private:
  bool isEnabled_ = true;
};

}  // namespace platform
