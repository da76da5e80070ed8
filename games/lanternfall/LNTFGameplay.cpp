/*
 * Starts and ends Lanternfall's free-games feature and decides what a press of the spin button
 * does. StartFeature calls OpenPrismScreen directly, while a press goes through OnSpin, which
 * tries the prism screen, then the multiplier display, then a normal spin. The prism screen and
 * the display are made from templates held by LNTFScreens, so that holder must exist in the scene
 * before either can open.
 */
#include "games/lanternfall/LNTFGameplay.h"

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVTransition.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/reelsets/Reelset.h"
#include "games/common/Anticipation.h"
#include "games/common/MultiplierDisplay.h"
#include "games/common/WildAnimation.h"
#include "games/lanternfall/LNTFFeature.h"
#include "platform/core/Log.h"

namespace HVGS::Lanternfall {

using HVEngine::HVSharedData;
using HVEngine::Gameplay::DefaultSpinReelset;
using HVEngine::Gameplay::HVFeatureDialog;

void LNTFScreens::Describe(platform::TypeBuilder<LNTFScreens>& t) {
  t.Field("prosperityFeature", &LNTFScreens::prosperityFeature).Field("multiplier", &LNTFScreens::multiplier);
}

// ---- the controller --------------------------------------------------------------------------

void LNTFGameplay::StartFeature() {
  SetLabelContent(false);
  SetBlockModal(false);
  if (auto* button = GetInstance<LNTFSpinReelset>(false)) {
    button->Activate(false);
    // The press's first step: the feature dialog goes and the prism screen
    // opens. Taken directly, as the open dialog may still hold the button.
    button->OpenPrismScreen();
  }
}

// The display is made on demand during the feature, so it is released here and does not outlast
// it.
void LNTFGameplay::DeactivateFeature() {
  LNTFGameplayBase::DeactivateFeature();
  ReleaseInstance<LNTFMultiplier>();
}

// ---- the spin button ---------------------------------------------------------------------------

bool LNTFSpinReelset::CheckMultiplierAnimation() {
  // Without a display there is nothing to wait for, so the answer is false.
  const LNTFMultiplier* display = GetInstance<LNTFMultiplier>(false);
  return display && display->AnimationPlaying();
}

bool LNTFSpinReelset::CheckWinMultiplier(bool autoStart) {
  // The first function looks for a live display, the second makes one from the template. Both look
  // things up when called, so no pointer is kept between presses.
  const HVGS::MultiplierSource source{
      [] { return static_cast<HVGS::MultiplierDisplay*>(GetInstance<LNTFMultiplier>(false)); },
      [] {
        return static_cast<HVGS::MultiplierDisplay*>(
            HVGS::DisplayFromTemplate<LNTFMultiplier, LNTFScreens>("Lanternfall"));
      }};
  return HVGS::CheckWinMultiplier(*this, oldMultiplier, source, kMultiplierUpdater, &CheckMultiplierAnimation,
                                  autoStart);
}

// The result tells whether the press was used up, not whether a screen opened. Without a feature
// dialog to release it is false and OnSpin goes on; once the dialog has gone it is true, even if
// the template is missing.
bool LNTFSpinReelset::OpenPrismScreen() {
  if (!ReleaseInstance<HVFeatureDialog>()) return false;
  LNTFScreens* screens = GetInstance<LNTFScreens>(false);
  LNTFFeature* prefab = screens ? screens->prosperityFeature.Get() : nullptr;
  if (!prefab) {
    platform::LogError("Lanternfall: no prism screen template on the screens holder");
    return true;
  }
  // Keeps a second prism screen from being made while one exists.
  if (!InstanceExists<LNTFFeature>())
    HVEngine::Transitions::HVTransition::CreateTransition<HVEngine::Transitions::HVFadeTransition, LNTFFeature>(prefab);
  return true;
}

void LNTFSpinReelset::OnSpin() {
  if (OpenPrismScreen()) return;
  // While the prism screen is open, a press does nothing; Close presses the button itself after
  // the fade.
  if (InstanceExists<LNTFFeature>()) return;
  // CheckWinMultiplier stands last because it may act, while the two tests before it only ask. If
  // it takes the press, the normal spin below is not started.
  if (!InstanceExists<HVFeatureDialog>() && !AnyReelsetSpinning() && CheckWinMultiplier(true)) return;
  BaseSpinReelset::OnSpin();
}

// ---- reel events -------------------------------------------------------------------------------

void LNTFEventHandler::Describe(platform::TypeBuilder<LNTFEventHandler>& t) {
  t.Field("anticipationObjects", &LNTFEventHandler::anticipationObjects);
}

void LNTFEventHandler::OnSpinEnd(Reelset* reelset) {
  LNTFEventHandlerBase::OnSpinEnd(reelset);
  // Other spin types leave the display alone; after a free spin its show is sped up, so the next
  // spin waits less.
  if (HVSharedData::lastSpinType != "free") return;
  if (LNTFMultiplier* display = GetInstance<LNTFMultiplier>(false)) display->EndAnimation();
}

void LNTFEventHandler::OnRespin(Reelset* reelset, int reelID) {
  LNTFEventHandlerBase::OnRespin(reelset, reelID);
  HVGS::FlashAnticipation(*this, anticipationObjects, reelID);
}

// ---- the wild --------------------------------------------------------------------------------

void LNTFWildController::Describe(platform::TypeBuilder<LNTFWildController>& t) {
  t.Field("objects", &LNTFWildController::objects)
      .Field("animations", &LNTFWildController::animations)
      .Field("spriteAnimations", &LNTFWildController::spriteAnimations);
}

void LNTFWildController::AnimateNow() { HVGS::AnimateWild(objects, animations, spriteAnimations); }

}  // namespace HVGS::Lanternfall
