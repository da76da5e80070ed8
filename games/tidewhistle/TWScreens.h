#pragma once
// Tidewhistle's screens holder: the base's templates and the game's own, the
// treasure pick, the free-spins-won dialog and the three pot dialogs, and the
// game's big-win overlay, made in place of the shared one while the scene lives.
#include "engine/gameplay/HVBaseScreens.h"
#include "games/tidewhistle/TWPots.h"
#include "games/tidewhistle/TWScenery.h"
#include "games/tidewhistle/TWTreasureFeature.h"

namespace HVGS::Tidewhistle {

class TWScreens : public HVEngine::Gameplay::HVBaseScreens {
  HV_COMPONENT_NAMED(TWScreens, "HVGS.Tidewhistle.TWScreens", HVEngine::Gameplay::HVBaseScreens)

 public:
  static void Describe(platform::TypeBuilder<TWScreens>& t) {
    t.Field("treasureFeature", &TWScreens::treasureFeature)
        .Field("freeSpins", &TWScreens::freeSpins)
        .Field("peggyPot", &TWScreens::peggyPot)
        .Field("pollyPot", &TWScreens::pollyPot)
        .Field("piratePot", &TWScreens::piratePot)
        .Field("bigWinEffect", &TWScreens::bigWinEffect);
  }
  platform::Handle<TWTreasureFeature> treasureFeature;
  platform::Handle<TWFreeSpinsWon> freeSpins;
  platform::Handle<TWPeggyPot> peggyPot;
  platform::Handle<TWPollyPot> pollyPot;
  platform::Handle<TWPiratePot> piratePot;
  platform::Handle<TWBigWinEffect> bigWinEffect;

 protected:
  void Awake() override;
};

}  // namespace HVGS::Tidewhistle
