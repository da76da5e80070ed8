/*
 * Lets the base handler deal with a respin first, then flashes the anticipation objects for that
 * reel.
 */
#include "games/zephyrlamp/EventHandler.h"

#include "games/common/Anticipation.h"

namespace HVGS::Zephyrlamp {

void EventHandler::OnRespin(Reelset* reelset, int reelID) {
  EventHandlerBase::OnRespin(reelset, reelID);
  HVGS::FlashAnticipation(*this, anticipationObjects, reelID);
}

}  // namespace HVGS::Zephyrlamp
