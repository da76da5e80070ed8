#pragma once
// Zephyrlamp's reel events: every handler lights the next reel's
// anticipation object for a second on a respin. Main thread only.
#include <vector>

#include "engine/gameplay/BaseEventHandler.h"
#include "games/zephyrlamp/Gameplay.h"

namespace HVGS::Zephyrlamp {

using EventHandlerBase = HVEngine::Gameplay::BaseEventHandler<Gameplay, Screens, GameNetwork>;

class EventHandler : public EventHandlerBase {
  HV_COMPONENT_NAMED(EventHandler, "HVGS.Zephyrlamp.EventHandler", EventHandlerBase)

 public:
  static void Describe(platform::TypeBuilder<EventHandler>& t) {
    t.Field("anticipationObjects", &EventHandler::anticipationObjects);
  }
  std::vector<platform::Handle<platform::GameObject>> anticipationObjects;

  void OnRespin(Reelset* reelset, int reelID) override;
};

}  // namespace HVGS::Zephyrlamp
