/*
 * Starts the symbol's animation on one reelset, then waits a time that does not depend on that
 * animation, so onSuccess is reached even when there is no gameplay or no active reelset.
 */
#include "games/common/TriggerSymbol.h"

#include <vector>

#include "engine/reelsets/Reelset.h"

namespace HVGS {

platform::Task AnimateTriggerSymbol(HVEngine::Gameplay::IDefaultGameplay* gameplay, int symbol, float seconds,
                                    std::function<void()> onSuccess) {
  using HVEngine::Reelsets::Reelset;
  for (Reelset* r : gameplay ? gameplay->GetReelsets() : std::vector<Reelset*>{})
    if (r && r->GetGameObject().ActiveInHierarchy()) {
      r->AnimateSymbol(symbol, -1, -1);
      break;
    }
  co_await platform::Seconds(seconds);
  if (onSuccess) onSuccess();
}

}  // namespace HVGS
