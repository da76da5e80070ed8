/*
 * Turns a tap into a named message; an empty name sends nothing.
 */
#include "platform/ui/ButtonMessage.h"

namespace platform {

void ButtonMessage::OnClick() {
  if (functionName.empty()) return;
  GameObject* to = target.Get() ? target.Get() : &GetGameObject();
  to->SendMessage(functionName);
}

}  // namespace platform
