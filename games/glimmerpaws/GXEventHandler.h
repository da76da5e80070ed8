#pragma once
// Glimmerpaws' reel events: the shared ones. Main thread only.
#include "engine/gameplay/BaseEventHandler.h"
#include "games/glimmerpaws/GXGameplay.h"

namespace HVGS::Glimmerpaws {

using GXEventHandlerBase = HVEngine::Gameplay::BaseEventHandler<GXGameplay, GXScreens, GXNetwork>;

class GXEventHandler : public GXEventHandlerBase {
  HV_COMPONENT_NAMED(GXEventHandler, "HVGS.Glimmerpaws.GXEventHandler", GXEventHandlerBase)
};

}  // namespace HVGS::Glimmerpaws
