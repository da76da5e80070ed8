#pragma once
// Fiddlewort's controller, spin button, screens holder and extra-spins
// pop-up. The feature starts late: the spin button is blocked, the
// line-pattern dialog opens, and once the dialog is done the free games start
// on the second reelset (its strips applied, the button let go, spin
// pressed). During the free games the objects of the chosen pattern show.
// Main thread only.
#include <string>
#include <vector>

#include "engine/gameplay/BaseSpinReelset.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "games/common/ExtraSpinsPopup.h"
#include "games/common/LateFeatureStart.h"
#include "games/fiddlewort/FeatureDialog.h"
#include "games/fiddlewort/GameNetwork.h"

namespace HVGS::Fiddlewort {

class Screens : public HVEngine::Gameplay::HVBaseScreens {
  HV_COMPONENT_NAMED(Screens, "HVGS.Fiddlewort.Screens", HVEngine::Gameplay::HVBaseScreens)
};

/// The objects that show one line pattern.
struct PatternObjects {
  std::vector<platform::Handle<platform::GameObject>> items;
  template <class F>
  void Fields(F&& f) {
    f("items", items);
  }
};

using GameplayBase = HVGS::LateFeatureGameplay<Screens, GameNetwork, FeatureDialog>;

class Gameplay : public GameplayBase {
  HV_COMPONENT_NAMED(Gameplay, "HVGS.Fiddlewort.Gameplay", GameplayBase)

 public:
  static void Describe(platform::TypeBuilder<Gameplay>& t);

  /// One group per line pattern, in FeatureDialog::featureChoices order.
  std::vector<PatternObjects> luckyFeatureObjects = std::vector<PatternObjects>(5);
};

class SpinReelset : public HVEngine::Gameplay::BaseSpinReelset<Gameplay> {
  HV_COMPONENT_NAMED(SpinReelset, "HVGS.Fiddlewort.SpinReelset", HVEngine::Gameplay::BaseSpinReelset<Gameplay>)
};

/// The extra-spins pop-up: its first child holds one child per count, named count + "_value".
class ExtraSpinsWon : public HVGS::ExtraSpinsPopup {
  HV_COMPONENT_NAMED(ExtraSpinsWon, "HVGS.Fiddlewort.ExtraSpinsWon", HVGS::ExtraSpinsPopup)

 protected:
  const char* GameName() const override { return GameNetworkVIP::kGame; }
};

}  // namespace HVGS::Fiddlewort
