#include "engine/ui/HVClickAction.h"

namespace HVEngine::Actions {

void HVClickAction::OnClick() {
  if (onDoubleClick) {
    // Real time: a paused game must not stretch the window.
    const double now = platform::Time::RealtimeSinceStartup();
    if (now - lastClick > doubleClickLimit) {
      lastClick = now;
      return;
    }
  }
  Action();
  lastClick = 0;
}

}  // namespace HVEngine::Actions
