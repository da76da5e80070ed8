#pragma once
// Nightmarrow's controller, spin button and screens holder. The feature
// starts without the usual fade: the controller lifts its block and presses
// the spin button while the feature dialog is still open, and that press
// opens the bottle pick in place of the first free spin; the pick's close
// presses the button again for it. Main thread only.
#include "engine/gameplay/BaseSpinReelset.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "games/nightmarrow/NMBrimhoardFeature.h"
#include "games/nightmarrow/NMNetwork.h"

namespace HVGS::Nightmarrow {

class NMScreens : public HVEngine::Gameplay::HVBaseScreens {
  HV_COMPONENT(NMScreens, HVEngine::Gameplay::HVBaseScreens)

 public:
  static void Describe(platform::TypeBuilder<NMScreens>& t) {
    t.Field("brimhoardFeature", &NMScreens::brimhoardFeature);
  }
  /// The bottle pick's template.
  platform::Handle<NMBrimhoardFeature> brimhoardFeature;
};

using NMGameplayBase = HVEngine::Gameplay::DefaultGameplay<NMScreens, NMNetwork>;

class NMGameplay : public NMGameplayBase {
  HV_COMPONENT(NMGameplay, NMGameplayBase)

 public:
  static void Describe(platform::TypeBuilder<NMGameplay>& t) {
    t.Message("DelayAutoplay", &NMGameplay::DelayAutoplay);
  }
  /// Seconds the feature's autoplay pause is held longer by DelayAutoplay.
  static constexpr float kDelayedPadding = 3.5f;
  /// The base's feature autoplay pause, put back afterwards.
  static constexpr float kPadding = 0.5f;

  /// Set by the first wild explosion sound of a spin, cleared at each spin start.
  bool wildFlag = false;

  void SpinStarted() override;
  /// The label's content hidden, the block lifted, and the feature dialog
  /// replaced by the bottle pick (the dialog holds the spin button, so the
  /// press that would do it cannot); without a dialog, the spin button pressed.
  void StartFeature() override;
  /// The feature's autoplay pause at 3.5 s for 3.5 s; bound in the scene.
  void DelayAutoplay();

 protected:
  /// Each substituted cell must show its symbol now, before a feature's end reshuffles the reels.
  void OnSpinProcessed() override;

 private:
  platform::Task NMDelayAutoPlay();
};

class NMSpinReelset : public HVEngine::Gameplay::BaseSpinReelset<NMGameplay> {
  HV_COMPONENT(NMSpinReelset, HVEngine::Gameplay::BaseSpinReelset<NMGameplay>)

 public:
  /// Releases the open feature dialog and opens the bottle pick in its place.
  /// False when no feature dialog was open, or (logged) when there is no
  /// pick template: the press then makes the first free spin.
  bool OpenBottlePick();

 protected:
  /// A press over the open feature dialog opens the bottle pick and spins nothing.
  void OnSpin() override;
};

}  // namespace HVGS::Nightmarrow
