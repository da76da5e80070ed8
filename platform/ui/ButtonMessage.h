#pragma once
// Sends a message by name to a target object when the button it sits on is
// tapped: how scene data wires a button to a method of another object (a
// dialog's close button to the dialog). The target's components that know
// the message receive it; none need to.
#include <string>

#include "platform/core/Core.h"

namespace platform {

class ButtonMessage : public Component {
  HV_COMPONENT(ButtonMessage, Component)
 public:
  static void Describe(TypeBuilder<ButtonMessage>& t) {
    t.Field("target", &ButtonMessage::target)
        .Field("functionName", &ButtonMessage::functionName)
        .Message("OnClick", &ButtonMessage::OnClick);
  }

  /// Unset: the button's own object.
  Handle<GameObject> target;
  std::string functionName;

  void OnClick();
};

}  // namespace platform
