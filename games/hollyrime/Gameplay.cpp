/*
 * Lets ReleaseInstance settle a spin press: true ends it, false passes it on.
 */
#include "games/hollyrime/Gameplay.h"

#include "engine/gameplay/HVFeatureDialog.h"

namespace HVGS::Hollyrime {

void SpinReelset::OnSpin() {
  if (ReleaseInstance<HVEngine::Gameplay::HVFeatureDialog>()) return;
  BaseSpinReelset::OnSpin();
}

}  // namespace HVGS::Hollyrime
