/*
 * Passes a spin press to the base only when ReleaseInstance returns false.
 */
#include "games/hoofbeat/Hoofbeat4.h"

#include "engine/gameplay/HVFeatureDialog.h"

namespace HVGS::Hoofbeat4 {

void SpinReelset::OnSpin() {
  if (ReleaseInstance<HVEngine::Gameplay::HVFeatureDialog>()) return;
  BaseSpinReelset<Gameplay>::OnSpin();
}

}  // namespace HVGS::Hoofbeat4
