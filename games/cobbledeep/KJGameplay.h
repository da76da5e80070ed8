#pragma once
// Cobbledeep's controller, spin button, screens holder and feature-wins
// dialog. When the free games start the controller only lets go of the reels
// (no fade, no spin): the dynamite pick starts the first free spin when it
// closes. A spin press while the feature dialog shows closes it and opens the
// pick with a fade, unless the pick is open already. Main thread only.
#include "engine/gameplay/BaseSpinReelset.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "games/cobbledeep/KJNetwork.h"

namespace HVGS::Cobbledeep {

class CQMiniFeature;

class KJScreens : public HVEngine::Gameplay::HVBaseScreens {
  HV_COMPONENT_NAMED(KJScreens, "HVGS.Cobbledeep.KJScreens", HVEngine::Gameplay::HVBaseScreens)

 public:
  static void Describe(platform::TypeBuilder<KJScreens>& t);
  /// Template of the dynamite pick.
  platform::Handle<CQMiniFeature> dynamiteFeature;
};

/// The feature-wins dialog in Cobbledeep's scene: the base's.
class KJFeatureWins : public HVEngine::Gameplay::HVFeatureWins {
  HV_COMPONENT_NAMED(KJFeatureWins, "HVGS.Cobbledeep.KJFeatureWins", HVEngine::Gameplay::HVFeatureWins)
};

using KJGameplayBase = HVEngine::Gameplay::DefaultGameplay<KJScreens, KJNetwork>;

class KJGameplay : public KJGameplayBase {
  HV_COMPONENT_NAMED(KJGameplay, "HVGS.Cobbledeep.KJGameplay", KJGameplayBase)

 public:
  /// The feature's autoplay pause DelayAutoplay sets, and for how long.
  static constexpr float kDelayedPadding = 2.5f;
  static constexpr float kDefaultPadding = 0.5f;

  void BeforeInitFeature() override;
  /// The reels wait: the dynamite pick starts the free spins.
  void StartFeature() override;
  /// 2.5 s between automatic free spins for 2.5 s; for scene data.
  void DelayAutoplay();

 private:
  platform::Task RestorePadding();
};

class KJSpinReelset : public HVEngine::Gameplay::BaseSpinReelset<KJGameplay> {
  HV_COMPONENT_NAMED(KJSpinReelset, "HVGS.Cobbledeep.KJSpinReelset", HVEngine::Gameplay::BaseSpinReelset<KJGameplay>)

 protected:
  void OnSpin() override;
};

}  // namespace HVGS::Cobbledeep
