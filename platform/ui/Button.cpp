/*
 * Passes the button's enabled state on to its object's colliders, overwriting their own.
 */
#include "platform/ui/Button.h"

namespace platform {

void Button::SetIsEnabled(bool enabled) {
  isEnabled_ = enabled;
  GetGameObject().ForEachComponent<Collider>([enabled](Collider& c) { c.SetEnabled(enabled); });
}

}  // namespace platform
