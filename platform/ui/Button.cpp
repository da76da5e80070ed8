#include "platform/ui/Button.h"

namespace platform {

void Button::SetIsEnabled(bool enabled) {
  isEnabled_ = enabled;
  for (Collider* c : GetGameObject().GetComponents<Collider>()) c->SetEnabled(enabled);
}

}  // namespace platform
