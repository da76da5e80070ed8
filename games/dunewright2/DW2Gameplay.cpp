/*
 * Joins the spin button, the orb pick and the multiplier display, which find each other through
 * instance lookups and hold no pointers to one another. StartFeature and a press of the button
 * both go through OpenOrbPick, whose result tells OnSpin whether the press is used up.
 * CheckWinMultiplier takes a press next when a new multiplier has to fly in, and what is left goes
 * to the base OnSpin. OnSpinEnd then hurries the display, and DeactivateFeature releases it.
 */
#include "games/dunewright2/DW2Gameplay.h"

#include "engine/core/HVAttributes.h"
#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVTransition.h"
#include "games/common/MultiplierDisplay.h"
#include "games/common/WildAnimation.h"
#include "games/dunewright2/DW2Multiplier.h"
#include "games/dunewright2/DW2PyramidFeature.h"
#include "platform/core/Log.h"

namespace HVGS::Dunewright2 {

using HVEngine::HVSharedData;
using HVEngine::Gameplay::HVFeatureDialog;

void DW2Screens::Describe(platform::TypeBuilder<DW2Screens>& t) {
  t.Field("pyramidFeature", &DW2Screens::pyramidFeature).Field("multiplier", &DW2Screens::multiplier);
}

void DW2FeatureDialog::Describe(platform::TypeBuilder<DW2FeatureDialog>& t) {
  t.Attribute(HVEngine::HV3DAttribute{true});
}

// ---- the controller --------------------------------------------------------------------------

void DW2Gameplay::StartFeature() {
  SetLabelContent(false);
  SetBlockModal(false);
  if (auto* button = GetInstance<DW2SpinReelset>(false)) {
    button->Activate(false);
    // The press's first step: the feature dialog goes and the orb pick opens.
    // Taken directly, as the open dialog may still hold the button.
    button->OpenOrbPick();
  }
}

void DW2Gameplay::DeactivateFeature() {
  DW2GameplayBase::DeactivateFeature();
  ReleaseInstance<DW2Multiplier>();
}

// ---- the spin button ---------------------------------------------------------------------------

bool DW2SpinReelset::CheckMultiplierAnimation() {
  const DW2Multiplier* display = GetInstance<DW2Multiplier>(false);
  return display && display->AnimationPlaying();
}

bool DW2SpinReelset::CheckWinMultiplier(bool autoStart) {
  // The first function finds a display already up; the second goes through the template on the
  // screens holder. Both cast to the base class, the type the shared check works with.
  const HVGS::MultiplierSource source{
      [] { return static_cast<HVGS::MultiplierDisplay*>(GetInstance<DW2Multiplier>(false)); },
      [] {
        return static_cast<HVGS::MultiplierDisplay*>(
            HVGS::DisplayFromTemplate<DW2Multiplier, DW2Screens>("Dunewright2"));
      }};
  return HVGS::CheckWinMultiplier(*this, oldMultiplier, source, kMultiplierUpdater, &CheckMultiplierAnimation,
                                  autoStart);
}

bool DW2SpinReelset::OpenOrbPick() {
  // Releasing the dialog doubles as the test for one, so a second press finds none and falls
  // through to the other checks in OnSpin.
  if (!ReleaseInstance<HVFeatureDialog>()) return false;
  DW2Screens* screens = GetInstance<DW2Screens>(false);
  DW2PyramidFeature* prefab = screens ? screens->pyramidFeature.Get() : nullptr;
  if (!prefab) {
    platform::LogError("Dunewright2: no orb pick template on the screens holder");
    // True although nothing opens: the dialog is gone and the press is spent, so OnSpin must not
    // spin with it.
    return true;
  }
  if (!InstanceExists<DW2PyramidFeature>())
    HVEngine::Transitions::HVTransition::CreateTransition<HVEngine::Transitions::HVFadeTransition, DW2PyramidFeature>(
        prefab);
  return true;
}

void DW2SpinReelset::OnSpin() {
  if (OpenOrbPick()) return;
  // An open orb pick swallows the press here, before the multiplier check could start a flight or
  // the base a spin behind it.
  if (InstanceExists<DW2PyramidFeature>()) return;
  // A press made while reels still turn skips the multiplier check and goes to the base, so no
  // flight starts in mid-spin.
  if (!InstanceExists<HVFeatureDialog>() && !AnyReelsetSpinning() && CheckWinMultiplier(true)) return;
  BaseSpinReelset::OnSpin();
}

// ---- reel events -------------------------------------------------------------------------------

void DW2EventHandler::OnSpinEnd(Reelset* reelset) {
  DW2EventHandlerBase::OnSpinEnd(reelset);
  if (HVSharedData::lastSpinType != "free") return;
  if (DW2Multiplier* display = GetInstance<DW2Multiplier>(false)) display->EndAnimation();
}

// ---- the wild --------------------------------------------------------------------------------

void DW2WildController::Describe(platform::TypeBuilder<DW2WildController>& t) {
  t.Field("objects", &DW2WildController::objects)
      .Field("animations", &DW2WildController::animations)
      .Field("spriteAnimations", &DW2WildController::spriteAnimations);
}

void DW2WildController::AnimateNow() { HVGS::AnimateWild(objects, animations, spriteAnimations); }

}  // namespace HVGS::Dunewright2
