/*
 * Resets the cheat flags; CheatProcessed clears both requests but keeps `cheating`.
 */
#include "engine/core/HVCheats.h"

namespace HVEngine {

void HVCheats::CheatProcessed() {
  cheatTrigger1 = false;
  cheatTrigger2 = false;
}

void HVCheats::ResetStatics() { cheating = cheatTrigger1 = cheatTrigger2 = false; }

}  // namespace HVEngine
